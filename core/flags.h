// Flag bits of F and the constant flag tables, all built at compile time.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint8_t FlagS = 0x80;
inline constexpr uint8_t FlagZ = 0x40;
inline constexpr uint8_t Flag5 = 0x20;
inline constexpr uint8_t FlagH = 0x10;
inline constexpr uint8_t Flag3 = 0x08;
inline constexpr uint8_t FlagPV = 0x04;
inline constexpr uint8_t FlagN = 0x02;
inline constexpr uint8_t FlagC = 0x01;

// A result byte together with the complete flag byte that goes with it.
struct TResultFlags {
  uint8_t Result;
  uint8_t Flags;
};

constexpr bool EvenParity(uint8_t value) {
  int ones = 0;
  for (int bit = 0; bit < 8; ++bit) ones += (value >> bit) & 1;
  return ones % 2 == 0;
}

namespace flag_tables {

constexpr uint8_t SignZero(uint8_t value) { return uint8_t((value & FlagS) | (value == 0 ? FlagZ : 0)); }

constexpr std::array<uint8_t, 256> MakeSignZero() {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) table[v] = SignZero(uint8_t(v));
  return table;
}

constexpr std::array<uint8_t, 256> MakeSignZeroParity() {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) table[v] = uint8_t(SignZero(uint8_t(v)) | (EvenParity(uint8_t(v)) ? FlagPV : 0));
  return table;
}

constexpr std::array<uint8_t, 256> MakeIncFlags() {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    uint8_t result = uint8_t(v + 1);
    table[v] = uint8_t(SignZero(result) | (result & (Flag5 | Flag3)) | ((v & 0x0F) == 0x0F ? FlagH : 0) |
                       (v == 0x7F ? FlagPV : 0));
  }
  return table;
}

constexpr std::array<uint8_t, 256> MakeDecFlags() {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    uint8_t result = uint8_t(v - 1);
    table[v] = uint8_t(SignZero(result) | (result & (Flag5 | Flag3)) | ((v & 0x0F) == 0x00 ? FlagH : 0) |
                       (v == 0x80 ? FlagPV : 0) | FlagN);
  }
  return table;
}

// Index (C + 2 N + 4 H) * 256 + A, from the flags and accumulator before DAA.
constexpr std::array<TResultFlags, 2048> MakeDaaTable() {
  std::array<TResultFlags, 2048> table{};
  for (int index = 0; index < 2048; ++index) {
    const uint8_t a = uint8_t(index & 0xFF);
    const bool c = index & 0x100, n = index & 0x200, h = index & 0x400;
    const bool lowAbove9 = (a & 0x0F) > 9;
    uint8_t correction = 0;
    if (h || lowAbove9) correction += 0x06;
    if (c || a > 0x99) correction += 0x60;
    const uint8_t result = uint8_t(n ? a - correction : a + correction);
    const bool newH = n ? (h && (a & 0x0F) < 6) : lowAbove9;
    table[index] = {result, uint8_t(SignZero(result) | (EvenParity(result) ? FlagPV : 0) | (result & (Flag5 | Flag3)) |
                                    (newH ? FlagH : 0) | (n ? FlagN : 0) | ((c || a > 0x99) ? FlagC : 0))};
  }
  return table;
}

constexpr std::array<TResultFlags, 256> MakeNegTable() {
  std::array<TResultFlags, 256> table{};
  for (int a = 0; a < 256; ++a) {
    const uint8_t result = uint8_t(256 - a);
    table[a] = {result, uint8_t(SignZero(result) | (result & (Flag5 | Flag3)) | ((a & 0x0F) != 0 ? FlagH : 0) |
                                (a == 0x80 ? FlagPV : 0) | FlagN | (a != 0 ? FlagC : 0))};
  }
  return table;
}

}  // namespace flag_tables

// INC/DEC flags of the old value v (S, Z, H, P/V, N; bits 5 and 3 of the result).
inline constexpr std::array<uint8_t, 256> IncFlags = flag_tables::MakeIncFlags();
inline constexpr std::array<uint8_t, 256> DecFlags = flag_tables::MakeDecFlags();
inline constexpr std::array<TResultFlags, 2048> DaaTable = flag_tables::MakeDaaTable();
inline constexpr std::array<TResultFlags, 256> NegTable = flag_tables::MakeNegTable();
// S and Z of a byte value, nothing else.
inline constexpr std::array<uint8_t, 256> SignZeroFlags = flag_tables::MakeSignZero();
// S, Z and parity (P/V) of a byte value.
inline constexpr std::array<uint8_t, 256> SignZeroParityFlags = flag_tables::MakeSignZeroParity();

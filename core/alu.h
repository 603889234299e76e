// The flag rules shared by the unprefixed, index and ED groups.
#pragma once

#include <cstdint>

#include "flags.h"
#include "z80.h"

// 8-bit addition; carryIn is 0 or 1. Bits 5 and 3 come out 0.
inline uint8_t Add8(TZ80Context& c, uint8_t a, uint8_t b, unsigned carryIn) {
  const unsigned sum = a + b + carryIn;
  const uint8_t result = uint8_t(sum);
  c.F = uint8_t(SignZeroFlags[result] | (((a & 0x0F) + (b & 0x0F) + carryIn) > 0x0F ? FlagH : 0) |
                ((~(a ^ b) & (a ^ result) & 0x80) ? FlagPV : 0) | (sum > 0xFF ? FlagC : 0));
  return result;
}

// 8-bit subtraction a - b - borrowIn, also the compare rule. Bits 5 and 3 come out 0.
inline uint8_t Sub8(TZ80Context& c, uint8_t a, uint8_t b, unsigned borrowIn) {
  const uint8_t result = uint8_t(a - b - borrowIn);
  c.F = uint8_t(SignZeroFlags[result] | ((a & 0x0F) < (b & 0x0F) + borrowIn ? FlagH : 0) |
                (((a ^ b) & (a ^ result) & 0x80) ? FlagPV : 0) | FlagN | (a < b + borrowIn ? FlagC : 0));
  return result;
}

// AND, XOR, OR: H only for AND, bits 5 and 3 come out 0.
inline void LogicFlags(TZ80Context& c, uint8_t result, uint8_t halfCarry) {
  c.F = uint8_t(SignZeroParityFlags[result] | halfCarry);
}

// The eight accumulator operations in opcode order (bits 3-5 of the opcode).
template <unsigned Operation>
inline void Accumulate(TZ80Context& c, uint8_t operand) {
  const unsigned carry = c.F & FlagC;
  if constexpr (Operation == 0) c.A = Add8(c, c.A, operand, 0);
  else if constexpr (Operation == 1) c.A = Add8(c, c.A, operand, carry);
  else if constexpr (Operation == 2) c.A = Sub8(c, c.A, operand, 0);
  else if constexpr (Operation == 3) c.A = Sub8(c, c.A, operand, carry);
  else if constexpr (Operation == 4) LogicFlags(c, c.A &= operand, FlagH);
  else if constexpr (Operation == 5) LogicFlags(c, c.A ^= operand, 0);
  else if constexpr (Operation == 6) LogicFlags(c, c.A |= operand, 0);
  else Sub8(c, c.A, operand, 0);
}

// INC and DEC of a byte: C and bits 5 and 3 keep their values.
inline uint8_t Increment8(TZ80Context& c, uint8_t value) {
  c.F = uint8_t((c.F & (Flag5 | Flag3 | FlagC)) | (IncFlags[value] & ~(Flag5 | Flag3 | FlagC)));
  return uint8_t(value + 1);
}

inline uint8_t Decrement8(TZ80Context& c, uint8_t value) {
  c.F = uint8_t((c.F & (Flag5 | Flag3 | FlagC)) | (DecFlags[value] & ~(Flag5 | Flag3 | FlagC)));
  return uint8_t(value - 1);
}

// ADD HL/IX/IY,ss: H from bit 11, C from bit 15; S, Z, P/V, bits 5 and 3 kept.
inline uint16_t Add16(TZ80Context& c, uint16_t a, uint16_t b) {
  const unsigned sum = a + b;
  c.F = uint8_t((c.F & (FlagS | FlagZ | Flag5 | Flag3 | FlagPV)) | (((a & 0x0FFF) + (b & 0x0FFF)) > 0x0FFF ? FlagH : 0) |
                (sum > 0xFFFF ? FlagC : 0));
  return uint16_t(sum);
}

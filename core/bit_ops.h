// The operations of the CB group on one byte, shared by the CB group (registers
// and (HL)) and the DD CB / FD CB group ((IX+d) and (IY+d)). The opcode picks
// the operation at compile time: its quarter (bits 7-6) and its operation or
// bit number (bits 5-3). Its operand field (bits 2-0) is the caller's business.
#pragma once

#include <cstdint>

#include "engine.h"
#include "flags.h"

inline constexpr unsigned QuarterRotateShift = 0;
inline constexpr unsigned QuarterBit = 1;
inline constexpr unsigned QuarterRes = 2;
inline constexpr unsigned QuarterSet = 3;

constexpr unsigned BitQuarter(unsigned op) { return op >> 6; }
// The operation (rotates and shifts) or the bit number (BIT, RES, SET).
constexpr unsigned BitSelector(unsigned op) { return (op >> 3) & 7; }
constexpr unsigned BitOperandField(unsigned op) { return op & 7; }

// Rotates and shifts by operation number: RLC, RRC, RL, RR, SLA, SRA, SLL, SRL.
// S, Z and P/V come from the result, C is the bit shifted out, H and N are 0.
// Bits 5 and 3 keep their values, except that SLL clears them.
template <unsigned Operation>
inline uint8_t RotateShift(TZ80Context& c, uint8_t value) {
  static_assert(Operation < 8);
  constexpr bool left = Operation % 2 == 0;
  const uint8_t carryOut = left ? value >> 7 : value & 1;
  uint8_t result;
  if constexpr (Operation == 0) result = uint8_t(value << 1 | carryOut);
  else if constexpr (Operation == 1) result = uint8_t(value >> 1 | carryOut << 7);
  else if constexpr (Operation == 2) result = uint8_t(value << 1 | (c.F & FlagC));
  else if constexpr (Operation == 3) result = uint8_t(value >> 1 | (c.F & FlagC) << 7);
  else if constexpr (Operation == 4) result = uint8_t(value << 1);
  else if constexpr (Operation == 5) result = uint8_t(value >> 1 | (value & 0x80));
  else if constexpr (Operation == 6) result = uint8_t(value << 1 | 1);
  else result = uint8_t(value >> 1);
  constexpr uint8_t kept = Operation == 6 ? 0 : (Flag5 | Flag3);
  c.F = uint8_t((c.F & kept) | SignZeroParityFlags[result] | carryOut);
  return result;
}

// BIT: Z when the bit is 0, S only for a set bit 7, H = 1, P/V = N = 0; C and
// bits 5 and 3 keep their values. The byte itself is not changed.
template <unsigned Bit>
inline void TestBit(TZ80Context& c, uint8_t value) {
  static_assert(Bit < 8);
  const uint8_t tested = value & uint8_t(1u << Bit);
  c.F = uint8_t((c.F & (Flag5 | Flag3 | FlagC)) | FlagH | (tested != 0 ? (tested & FlagS) : FlagZ));
}

// The new byte of a rotate, shift, RES or SET opcode. RES and SET leave F alone.
template <unsigned Op>
inline uint8_t ModifyByte(TZ80Context& c, uint8_t value) {
  constexpr unsigned quarter = BitQuarter(Op), selector = BitSelector(Op);
  static_assert(quarter != QuarterBit, "BIT changes no byte");
  if constexpr (quarter == QuarterRotateShift) return RotateShift<selector>(c, value);
  else if constexpr (quarter == QuarterRes) return uint8_t(value & ~(1u << selector));
  else return uint8_t(value | 1u << selector);
}

// Opcode Op on the memory byte at address: one read and, outside BIT, one write
// of the result, made even when the byte is unchanged. The flags are set whether
// or not the write reaches memory. Returns the new byte (BIT: the byte read).
template <typename Core, unsigned Op>
inline uint8_t OperateOnMemory(TZ80Context& c, uint16_t address) {
  const uint8_t value = ReadByte<Core>(c, address);
  if constexpr (BitQuarter(Op) == QuarterBit) {
    TestBit<BitSelector(Op)>(c, value);
    return value;
  } else {
    const uint8_t result = ModifyByte<Op>(c, value);
    WriteByte<Core>(c, address, result);
    return result;
  }
}

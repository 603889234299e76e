// The CB operations written out plainly from their rules, bit by bit, apart
// from the core: the reference for the CB, DD CB and FD CB groups.
#pragma once

#include <bit>
#include <cstdint>

struct TCBOutcome {
  uint8_t Result;  // the operand afterwards (BIT: unchanged)
  uint8_t F;
};

// Each operation of the group written out plainly from its rules, bit by bit.
inline TCBOutcome ReferenceCB(uint8_t op, uint8_t v, uint8_t f) {
  const int quarter = op / 64, n = (op / 8) % 8;
  const int carryIn = f & 1;
  if (quarter == 0) {
    const bool leftward = n % 2 == 0;
    const int carryOut = leftward ? v / 128 : v % 2;
    int result = 0;
    switch (n) {
      case 0: result = (v * 2) % 256 + carryOut; break;          // RLC
      case 1: result = v / 2 + carryOut * 128; break;            // RRC
      case 2: result = (v * 2) % 256 + carryIn; break;           // RL
      case 3: result = v / 2 + carryIn * 128; break;             // RR
      case 4: result = (v * 2) % 256; break;                     // SLA
      case 5: result = v / 2 + (v >= 128 ? 128 : 0); break;      // SRA
      case 6: result = (v * 2) % 256 + 1; break;                 // SLL
      default: result = v / 2; break;                            // SRL
    }
    int flags = carryOut;
    if (result >= 128) flags |= 0x80;
    if (result == 0) flags |= 0x40;
    if (std::popcount(unsigned(result)) % 2 == 0) flags |= 0x04;
    if (n != 6) flags |= f & 0x28;  // bits 5 and 3 survive all but SLL
    return {uint8_t(result), uint8_t(flags)};
  }
  const int mask = 1 << n;
  if (quarter == 1) {
    const bool set = v & mask;
    int flags = (f & 0x29) | 0x10;
    if (!set) flags |= 0x40;
    if (set && n == 7) flags |= 0x80;
    return {v, uint8_t(flags)};
  }
  if (quarter == 2) return {uint8_t(v & ~mask), f};
  return {uint8_t(v | mask), f};
}

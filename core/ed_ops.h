// One description of the ED group, with the register that the HL forms use as
// a parameter. Instantiated with HL it is the ED table; with IX or IY it is the
// DD ED or FD ED table, where ADC/SBC, the 16-bit loads and the H/L port
// transfers work on X, RRD/RLD take (X+d), LDI/LDD/LDIR/LDDR read from X, the
// RETN mirrors do nothing and OTIR/OTDR put B on the port before counting it
// down. Everything is resolved per opcode at compile time.
#pragma once

#include <cstdint>

#include "unprefixed_ops.h"

// ADC and SBC on 16 bits. H comes from the low four bits of the low bytes;
// bits 5 and 3 keep their values.
inline uint16_t AddWithCarry16(TZ80Context& c, uint16_t a, uint16_t b) {
  const unsigned carry = c.F & FlagC;
  const unsigned sum = a + b + carry;
  const uint16_t result = uint16_t(sum);
  c.F = uint8_t((c.F & (Flag5 | Flag3)) | ((result >> 8) & FlagS) | (result == 0 ? FlagZ : 0) |
                ((a & 0x0F) + (b & 0x0F) + carry > 0x0F ? FlagH : 0) |
                ((~(a ^ b) & (a ^ result) & 0x8000) ? FlagPV : 0) | (sum > 0xFFFF ? FlagC : 0));
  return result;
}

inline uint16_t SubtractWithCarry16(TZ80Context& c, uint16_t a, uint16_t b) {
  const unsigned borrow = c.F & FlagC;
  const uint16_t result = uint16_t(a - b - borrow);
  c.F = uint8_t((c.F & (Flag5 | Flag3)) | ((result >> 8) & FlagS) | (result == 0 ? FlagZ : 0) |
                ((a & 0x0F) < (b & 0x0F) + borrow ? FlagH : 0) | (((a ^ b) & (a ^ result) & 0x8000) ? FlagPV : 0) |
                FlagN | (a < b + borrow ? FlagC : 0));
  return result;
}

// Whether a repeating block instruction makes another pass; a pass after which
// it repeats is charged as the timing counts one.
template <typename Core>
[[gnu::always_inline]] inline bool PassRepeats(TZ80Context& c, bool repeats) {
  if (repeats) ChargeExtra<Core>(c, BlockRepeat);
  return repeats;
}

template <bool Increment>
constexpr uint16_t Stepped(uint16_t value) {
  return uint16_t(Increment ? value + 1 : value - 1);
}

// LDI, LDD, LDIR, LDDR; Source is HL, or X after DD ED / FD ED. The last pass
// of a repeat leaves P/V = 0, because BC has reached 0.
template <typename Core, TIndex Source, bool Increment, bool Repeat>
inline void BlockTransfer(TZ80Context& c) {
  using S = TIndexRegister<Source>;
  do {
    if constexpr (Repeat) ChargeExtra<Core>(c, BlockPass);
    const uint8_t value = ReadByte<Core>(c, S::Get(c));
    WriteByte<Core>(c, c.DE(), value);
    S::Set(c, Stepped<Increment>(S::Get(c)));
    c.SetDE(Stepped<Increment>(c.DE()));
    c.SetBC(uint16_t(c.BC() - 1));
    c.F = uint8_t((c.F & (FlagS | FlagZ | Flag5 | Flag3 | FlagC)) | (c.BC() != 0 ? FlagPV : 0));
  } while (Repeat && PassRepeats<Core>(c, c.BC() != 0));
}

// CPI, CPD, CPIR, CPDR. Only the repeats replace C, with the borrow of the
// last comparison; a repeat ends when BC reaches 0 or at a match.
template <typename Core, bool Increment, bool Repeat>
inline void BlockCompare(TZ80Context& c) {
  do {
    if constexpr (Repeat) ChargeExtra<Core>(c, BlockPass);
    const uint8_t value = ReadByte<Core>(c, c.HL());
    c.SetHL(Stepped<Increment>(c.HL()));
    c.SetBC(uint16_t(c.BC() - 1));
    const uint8_t carry = Repeat ? (c.A < value ? FlagC : 0) : (c.F & FlagC);
    c.F = uint8_t(SignZeroFlags[uint8_t(c.A - value)] | ((c.A & 0x0F) < (value & 0x0F) ? FlagH : 0) | FlagN |
                  (c.BC() != 0 ? FlagPV : 0) | carry);
  } while (Repeat && PassRepeats<Core>(c, c.BC() != 0 && (c.F & FlagZ) == 0));
}

// INI, IND, INIR, INDR: the port address carries B before its decrement.
template <typename Core, bool Increment, bool Repeat>
inline void BlockInput(TZ80Context& c) {
  do {
    if constexpr (Repeat) ChargeExtra<Core>(c, BlockPass);
    const uint8_t value = Core::Bus::In(c, c.BC());
    WriteByte<Core>(c, c.HL(), value);
    c.SetHL(Stepped<Increment>(c.HL()));
    --c.B;
    c.F = uint8_t((c.F & ~FlagZ) | FlagN | (c.B == 0 ? FlagZ : 0));
  } while (Repeat && PassRepeats<Core>(c, c.B != 0));
}

// Sends the byte at HL to port BC with B as it stands, then steps HL and counts B down.
template <typename Core, bool Increment>
inline void OutputFromHL(TZ80Context& c) {
  const uint8_t value = ReadByte<Core>(c, c.HL());
  Core::Bus::Out(c, c.BC(), value);
  c.SetHL(Stepped<Increment>(c.HL()));
  --c.B;
}

// OUTI, OUTD, OTIR, OTDR. The plain repeats count B down before each output;
// the DD ED / FD ED repeats output first. The machine's timing charges the
// repeats nothing beyond the table.
template <typename Core, bool Indexed, bool Increment, bool Repeat>
inline void BlockOutput(TZ80Context& c) {
  constexpr uint8_t RepeatEndFlags = FlagZ | FlagN;
  if constexpr (!Repeat) {
    ChargeExtra<Core>(c, SingleOutput);
    OutputFromHL<Core, Increment>(c);
    c.F = uint8_t((c.F & ~FlagZ) | FlagN | (c.B == 0 ? FlagZ : 0));
  } else if constexpr (!Indexed) {
    do {
      --c.B;
      const uint8_t value = ReadByte<Core>(c, c.HL());
      c.SetHL(Stepped<Increment>(c.HL()));
      Core::Bus::Out(c, c.BC(), value);
    } while (PassRepeats<Core>(c, c.B != 0));
    c.F = uint8_t((c.F & FlagC) | RepeatEndFlags);
  } else if constexpr (Increment) {
    do OutputFromHL<Core, true>(c);
    while (PassRepeats<Core>(c, c.B != 0));
    c.F = uint8_t((c.F & FlagC) | RepeatEndFlags);
  } else {
    do {
      OutputFromHL<Core, false>(c);
      c.F = uint8_t((c.F & ~FlagZ) | FlagN);
    } while (PassRepeats<Core>(c, c.B != 0));
    c.F |= FlagZ;
  }
}

template <typename Core, TIndex X, unsigned Op>
void EDPrefixed(TZ80Context& c) {
  static_assert(Op != 0xED, "ED after an ED group prefix is a chain, handled by the dispatch");
  using XR = TIndexRegister<X>;
  constexpr bool Indexed = X != TIndex::HL;
  constexpr unsigned x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;

  if constexpr (x == 1) {  // 40-7F
    if constexpr (z == 0) {  // IN r,(C); IN F,(C)
      const uint8_t value = Core::Bus::In(c, c.BC());
      if constexpr (y == 6) {  // IN F,(C)
        c.F = uint8_t((value & (Flag5 | Flag3 | FlagC)) | SignZeroParityFlags[value]);
      } else {  // IN r,(C)
        WriteRegister<X, y>(c, value);
        c.F = uint8_t((c.F & (Flag5 | Flag3 | FlagC)) | SignZeroParityFlags[value]);
      }
    } else if constexpr (z == 1) {  // OUT (C),r
      if constexpr (y != 6) Core::Bus::Out(c, c.BC(), ReadRegister<X, y>(c));  // ED 71 writes none
    } else if constexpr (z == 2) {  // SBC HL,rr; ADC HL,rr
      if constexpr (q == 0) XR::Set(c, SubtractWithCarry16(c, XR::Get(c), ReadPair<X, p>(c)));  // SBC HL,rr
      else XR::Set(c, AddWithCarry16(c, XR::Get(c), ReadPair<X, p>(c)));  // ADC HL,rr
    } else if constexpr (z == 3) {  // LD (nn),rr; LD rr,(nn)
      const uint16_t address = FetchWord<Core>(c);
      if constexpr (q == 0) WriteWord<Core>(c, address, ReadPair<X, p>(c));  // LD (nn),rr
      else WritePair<X, p>(c, ReadWord<Core>(c, address));  // LD rr,(nn)
    } else if constexpr (z == 4) {  // NEG; 4C, 54 ... 7C have no instruction
      if constexpr (y == 0) {  // NEG
        const TResultFlags negated = NegTable[c.A];
        c.A = negated.Result;
        c.F = negated.Flags;
      }
    } else if constexpr (z == 5) {  // RETN, RETI
      if constexpr (y == 1) {  // RETI
        c.PC = Pop<Core>(c);
      } else if constexpr (!Indexed || y == 0) {  // RETN
        c.IFF1 = c.IFF2;  // RETN and, in the ED table only, its mirrors
        c.PC = Pop<Core>(c);
      }
    } else if constexpr (z == 6) {  // IM 0, IM 1, IM 2
      constexpr uint16_t modes[4] = {IntMode0, IntModeUndocumented, IntMode1, IntMode2};
      c.IntMode = modes[y & 3];
    } else {  // LD I,A; LD R,A; LD A,I; LD A,R; RRD; RLD
      // LD I,A and LD A,I / LD A,R show IFF2 in P/V.
      if constexpr (y == 0) {  // LD I,A
        c.I = c.A;
        c.F = uint8_t((c.F & FlagC) | (c.IFF2 ? FlagPV : 0));
      } else if constexpr (y == 1) {  // LD R,A
        c.R = c.A;
      } else if constexpr (y == 2 || y == 3) {  // LD A,I; LD A,R
        if constexpr (y == 2) c.A = c.I;
        else c.A = c.R;  // R as counted by this instruction's own fetches
        c.F = uint8_t((c.F & (Flag5 | FlagH | Flag3 | FlagN | FlagC)) | SignZeroFlags[c.A] | (c.IFF2 ? FlagPV : 0));
      } else if constexpr (y == 4 || y == 5) {  // RRD; RLD
        const uint16_t address = OperandAddress<Core, X>(c);
        const uint8_t value = ReadByte<Core>(c, address);
        const uint8_t oldA = c.A;
        // RRD turns the three nibbles right, RLD left; the high nibble of A stays.
        constexpr bool right = y == 4;
        c.A = uint8_t((oldA & 0xF0) | (right ? value & 0x0F : value >> 4));
        const uint8_t written = right ? uint8_t((oldA & 0x0F) << 4 | value >> 4)
                                      : uint8_t((value & 0x0F) << 4 | (oldA & 0x0F));
        c.F = uint8_t((c.F & FlagC) | SignZeroParityFlags[c.A]);
        WriteByte<Core>(c, address, written);
      }
    }
  } else if constexpr (x == 2 && y >= 4 && z <= 3) {  // A0-BB: LDI ... OTDR, the block instructions
    constexpr bool Increment = (y & 1) == 0, Repeat = y >= 6;
    if constexpr (z == 0) BlockTransfer<Core, X, Increment, Repeat>(c);  // LDI, LDD, LDIR, LDDR
    else if constexpr (z == 1) BlockCompare<Core, Increment, Repeat>(c);  // CPI, CPD, CPIR, CPDR
    else if constexpr (z == 2) BlockInput<Core, Increment, Repeat>(c);  // INI, IND, INIR, INDR
    else BlockOutput<Core, Indexed, Increment, Repeat>(c);  // OUTI, OUTD, OTIR, OTDR
  }
  // Every other opcode has no instruction: it costs its T-states and nothing else.
}

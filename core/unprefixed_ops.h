// One description of the unprefixed instruction set, with the register that
// stands in for HL as a parameter. Instantiated with HL it is the main table;
// with IX or IY it is the DD or FD table, where H, L and (HL) become XH, XL and
// (X+d). Everything is resolved per opcode at compile time.
#pragma once

#include <cstdint>

#include "alu.h"
#include "engine.h"

enum class TIndex { HL, IX, IY };

// The dispatch steps of the prefix groups (handler_tables.h).
template <typename Core> void Z80ExecuteCB(TZ80Context& c);
template <typename Core> void Z80ExecuteED(TZ80Context& c);
template <typename Core> void Z80ExecuteDD(TZ80Context& c);
template <typename Core> void Z80ExecuteFD(TZ80Context& c);
template <typename Core> void Z80ExecuteDDCB(TZ80Context& c);
template <typename Core> void Z80ExecuteFDCB(TZ80Context& c);
template <typename Core> void Z80ExecuteDDED(TZ80Context& c);
template <typename Core> void Z80ExecuteFDED(TZ80Context& c);

template <TIndex X>
struct TIndexRegister {
  static uint16_t Get(const TZ80Context& c) {
    if constexpr (X == TIndex::HL) return c.HL();
    else if constexpr (X == TIndex::IX) return c.IX;
    else return c.IY;
  }
  static void Set(TZ80Context& c, uint16_t value) {
    if constexpr (X == TIndex::HL) c.SetHL(value);
    else if constexpr (X == TIndex::IX) c.IX = value;
    else c.IY = value;
  }
};

// The address of the memory operand: HL, or X plus a displacement fetched now.
template <typename Core, TIndex X>
inline uint16_t OperandAddress(TZ80Context& c) {
  if constexpr (X == TIndex::HL) return c.HL();
  else return uint16_t(TIndexRegister<X>::Get(c) + int8_t(FetchByte<Core>(c)));
}

// Register codes 0-7 except 6 (memory): B, C, D, E, H or XH, L or XL, A.
template <TIndex X, unsigned Code>
inline uint8_t ReadRegister(const TZ80Context& c) {
  static_assert(Code != 6 && Code < 8);
  if constexpr (Code == 0) return c.B;
  else if constexpr (Code == 1) return c.C;
  else if constexpr (Code == 2) return c.D;
  else if constexpr (Code == 3) return c.E;
  else if constexpr (Code == 4) return uint8_t(TIndexRegister<X>::Get(c) >> 8);
  else if constexpr (Code == 5) return uint8_t(TIndexRegister<X>::Get(c));
  else return c.A;
}

template <TIndex X, unsigned Code>
inline void WriteRegister(TZ80Context& c, uint8_t value) {
  static_assert(Code != 6 && Code < 8);
  if constexpr (Code == 0) c.B = value;
  else if constexpr (Code == 1) c.C = value;
  else if constexpr (Code == 2) c.D = value;
  else if constexpr (Code == 3) c.E = value;
  else if constexpr (X == TIndex::HL && Code == 4) c.H = value;
  else if constexpr (X == TIndex::HL && Code == 5) c.L = value;
  else if constexpr (Code == 4) TIndexRegister<X>::Set(c, uint16_t(value << 8 | (TIndexRegister<X>::Get(c) & 0xFF)));
  else if constexpr (Code == 5) TIndexRegister<X>::Set(c, uint16_t((TIndexRegister<X>::Get(c) & 0xFF00) | value));
  else c.A = value;
}

// An 8-bit operand by register code, code 6 being the memory operand.
template <typename Core, TIndex X, unsigned Code>
inline uint8_t ReadOperand(TZ80Context& c) {
  if constexpr (Code == 6) return ReadByte<Core>(c, OperandAddress<Core, X>(c));
  else return ReadRegister<X, Code>(c);
}

// Register pair codes 0-3: BC, DE, HL or X, then SP (UseAF: AF, for PUSH and POP).
template <TIndex X, unsigned Code, bool UseAF = false>
inline uint16_t ReadPair(const TZ80Context& c) {
  if constexpr (Code == 0) return c.BC();
  else if constexpr (Code == 1) return c.DE();
  else if constexpr (Code == 2) return TIndexRegister<X>::Get(c);
  else if constexpr (UseAF) return c.AF();
  else return c.SP;
}

template <TIndex X, unsigned Code, bool UseAF = false>
inline void WritePair(TZ80Context& c, uint16_t value) {
  if constexpr (Code == 0) c.SetBC(value);
  else if constexpr (Code == 1) c.SetDE(value);
  else if constexpr (Code == 2) TIndexRegister<X>::Set(c, value);
  else if constexpr (UseAF) c.SetAF(value);
  else c.SP = value;
}

// Condition codes 0-7: NZ, Z, NC, C, PO, PE, P, M.
template <unsigned Code>
inline bool Condition(const TZ80Context& c) {
  constexpr uint8_t masks[4] = {FlagZ, FlagC, FlagPV, FlagS};
  const bool set = c.F & masks[Code >> 1];
  return (Code & 1) ? set : !set;
}

// EI with interrupts disabled enables them and runs the next instruction at
// once, so that instruction always runs before an interrupt can be accepted.
// The DD/FD form then offers the interrupts at once.
template <typename Core, bool OfferInterrupt>
inline void EnableInterrupts(TZ80Context& c) {
  if (c.IFF1 != 0) {
    c.IFF2 = 1;
    return;
  }
  c.IFF1 = c.IFF2 = 1;
  ++c.R;  // EI counts R as a whole byte, bit 7 included
  Z80Step<Core>(c);
  if constexpr (OfferInterrupt) Z80AcceptInterrupt<Core>(c);
}

template <typename Core, TIndex X, unsigned Op>
void Unprefixed(TZ80Context& c) {
  using XR = TIndexRegister<X>;
  constexpr bool Indexed = X != TIndex::HL;
  constexpr unsigned x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;

  if constexpr (x == 0) {  // 00-3F: relative jumps, 16-bit loads and arithmetic, INC, DEC, LD r,n, rotates of A
    if constexpr (z == 0) {  // NOP, EX AF,AF', DJNZ, JR
      if constexpr (y == 0) {  // NOP
        // nothing to do
      } else if constexpr (y == 1) {  // EX AF,AF'
        const uint16_t af = c.AF();
        c.SetAF(c.AltAF);
        c.AltAF = af;
      } else if constexpr (y == 2) {  // DJNZ e
        if (--c.B != 0) {
          ChargeExtra<Core>(c, DjnzJumps);
          JumpRelative<Core>(c);
        } else {
          ++c.PC;  // the displacement is skipped, not read
        }
      } else if constexpr (y == 3) {  // JR e
        JumpRelative<Core>(c);
      } else {  // JR cc,e
        if (Condition<y - 4>(c)) {
          ChargeExtra<Core>(c, RelativeJumpTaken);
          JumpRelative<Core>(c);
        } else {
          ++c.PC;
        }
      }
    } else if constexpr (z == 1) {  // LD rr,nn; ADD HL,rr
      if constexpr (q == 0) WritePair<X, p>(c, FetchWord<Core>(c));  // LD rr,nn
      else XR::Set(c, Add16(c, XR::Get(c), ReadPair<X, p>(c)));  // ADD HL,rr
    } else if constexpr (z == 2) {  // LD (BC),A ... LD A,(nn): through BC, DE and (nn)
      if constexpr (q == 0) {  // stores
        if constexpr (p == 0) WriteByte<Core>(c, c.BC(), c.A);  // LD (BC),A
        else if constexpr (p == 1) WriteByte<Core>(c, c.DE(), c.A);  // LD (DE),A
        else if constexpr (p == 2) WriteWord<Core>(c, FetchWord<Core>(c), XR::Get(c));  // LD (nn),HL
        else WriteByte<Core>(c, FetchWord<Core>(c), c.A);  // LD (nn),A
      } else {  // loads
        if constexpr (p == 0) c.A = ReadByte<Core>(c, c.BC());  // LD A,(BC)
        else if constexpr (p == 1) c.A = ReadByte<Core>(c, c.DE());  // LD A,(DE)
        else if constexpr (p == 2) XR::Set(c, ReadWord<Core>(c, FetchWord<Core>(c)));  // LD HL,(nn)
        else c.A = ReadByte<Core>(c, FetchWord<Core>(c));  // LD A,(nn)
      }
    } else if constexpr (z == 3) {  // INC rr; DEC rr
      WritePair<X, p>(c, uint16_t(ReadPair<X, p>(c) + (q == 0 ? 1 : -1)));
    } else if constexpr (z == 4 || z == 5) {  // INC r; DEC r
      if constexpr (y == 6) {  // INC (HL); DEC (HL)
        const uint16_t address = OperandAddress<Core, X>(c);
        const uint8_t value = ReadByte<Core>(c, address);
        WriteByte<Core>(c, address, z == 4 ? Increment8(c, value) : Decrement8(c, value));
      } else {  // INC r; DEC r on a register
        const uint8_t value = ReadRegister<X, y>(c);
        WriteRegister<X, y>(c, z == 4 ? Increment8(c, value) : Decrement8(c, value));
      }
    } else if constexpr (z == 6) {  // LD r,n
      if constexpr (y == 6) {  // LD (HL),n
        const uint16_t address = OperandAddress<Core, X>(c);  // the displacement comes before n
        WriteByte<Core>(c, address, FetchByte<Core>(c));
      } else {  // LD r,n on a register
        WriteRegister<X, y>(c, FetchByte<Core>(c));
      }
    } else {  // RLCA, RRCA, RLA, RRA, DAA, CPL, SCF, CCF
      constexpr uint8_t kept = FlagS | FlagZ | Flag5 | Flag3 | FlagPV;
      if constexpr (y == 0) {  // RLCA
        c.A = uint8_t(c.A << 1 | c.A >> 7);
        c.F = uint8_t((c.F & kept) | (c.A & FlagC));
      } else if constexpr (y == 1) {  // RRCA
        c.F = uint8_t((c.F & kept) | (c.A & FlagC));
        c.A = uint8_t(c.A >> 1 | c.A << 7);
      } else if constexpr (y == 2) {  // RLA
        const uint8_t carryOut = c.A >> 7;
        c.A = uint8_t(c.A << 1 | (c.F & FlagC));
        c.F = uint8_t((c.F & kept) | carryOut);
      } else if constexpr (y == 3) {  // RRA
        const uint8_t carryOut = c.A & FlagC;
        c.A = uint8_t(c.A >> 1 | (c.F & FlagC) << 7);
        c.F = uint8_t((c.F & kept) | carryOut);
      } else if constexpr (y == 4) {  // DAA
        const unsigned index = ((c.F & FlagC) | (c.F & FlagN) | (c.F & FlagH ? 4 : 0)) << 8 | c.A;
        c.A = DaaTable[index].Result;
        c.F = DaaTable[index].Flags;
      } else if constexpr (y == 5) {  // CPL
        c.A = uint8_t(~c.A);
        c.F |= FlagH | FlagN;
      } else if constexpr (y == 6) {  // SCF
        c.F = uint8_t((c.F & kept) | FlagC);
      } else {  // CCF
        c.F = uint8_t((c.F & kept) | ((c.F & FlagC) ? FlagH : FlagC));
      }
    }
  } else if constexpr (x == 1) {  // 40-7F: LD r,r' and HALT
    if constexpr (y == 6 && z == 6) {  // HALT
      c.PC = uint16_t(c.PC - 1);  // stay on the HALT byte until an interrupt is accepted
      c.Halted = 1;
      if constexpr (!Indexed) DecrementR(c);  // each repeated pass leaves R unchanged
    } else if constexpr (z == 6) {  // LD r,(HL)
      // LD r,(X+d) loads H and L themselves, never the halves of X.
      WriteRegister<TIndex::HL, y>(c, ReadByte<Core>(c, OperandAddress<Core, X>(c)));
    } else if constexpr (y == 6) {  // LD (HL),r
      const uint16_t address = OperandAddress<Core, X>(c);
      WriteByte<Core>(c, address, ReadRegister<TIndex::HL, z>(c));
    } else {  // LD r,r'
      WriteRegister<X, y>(c, ReadRegister<X, z>(c));
    }
  } else if constexpr (x == 2) {  // 80-BF: ADD A, ADC A, SUB, SBC A, AND, XOR, OR, CP with r or (HL)
    Accumulate<y>(c, ReadOperand<Core, X, z>(c));
  } else {  // C0-FF: returns, stack, jumps, calls, ALU A,n, RST
    if constexpr (z == 0) {  // RET cc
      if (Condition<y>(c)) {
        ChargeExtra<Core>(c, ReturnTaken);
        c.PC = Pop<Core>(c);
      }
    } else if constexpr (z == 1) {  // POP rr; RET; EXX; JP (HL); LD SP,HL
      if constexpr (q == 0) WritePair<X, p, true>(c, Pop<Core>(c));  // POP rr
      else if constexpr (p == 0) c.PC = Pop<Core>(c);  // RET
      else if constexpr (p == 1) {  // EXX
        const uint16_t bc = c.BC(), de = c.DE(), hl = c.HL();
        c.SetBC(c.AltBC);
        c.SetDE(c.AltDE);
        c.SetHL(c.AltHL);
        c.AltBC = bc;
        c.AltDE = de;
        c.AltHL = hl;
      } else if constexpr (p == 2) c.PC = XR::Get(c);  // JP (HL)
      else c.SP = XR::Get(c);  // LD SP,HL
    } else if constexpr (z == 2) {  // JP cc,nn
      if (Condition<y>(c)) c.PC = FetchWord<Core>(c);
      else c.PC = uint16_t(c.PC + 2);  // the operand is skipped, not read
    } else if constexpr (z == 3) {  // JP nn; OUT (n),A; IN A,(n); EX (SP),HL; EX DE,HL; DI; EI
      if constexpr (y == 0) {  // JP nn
        c.PC = FetchWord<Core>(c);
      } else if constexpr (y == 1) {  // CB: its group
        static_assert(y != 1, "CB leads to its group: the table holds that group's dispatch step");
      } else if constexpr (y == 2) {  // OUT (n),A
        const uint8_t n = FetchByte<Core>(c);
        Core::Bus::Out(c, uint16_t(c.A << 8 | n), c.A);
      } else if constexpr (y == 3) {  // IN A,(n)
        const uint8_t n = FetchByte<Core>(c);
        c.A = Core::Bus::In(c, uint16_t(c.A << 8 | n));
      } else if constexpr (y == 4) {  // EX (SP),HL
        const uint16_t old = XR::Get(c);
        XR::Set(c, ReadWord<Core>(c, c.SP));
        WriteWord<Core>(c, c.SP, old);
      } else if constexpr (y == 5) {  // EX DE,HL
        const uint16_t de = c.DE();
        c.SetDE(XR::Get(c));
        XR::Set(c, de);
      } else if constexpr (y == 6) {  // DI
        c.IFF1 = c.IFF2 = 0;
      } else {  // EI
        EnableInterrupts<Core, Indexed>(c);
      }
    } else if constexpr (z == 4) {  // CALL cc,nn
      if (Condition<y>(c)) {
        ChargeExtra<Core>(c, CallTaken);
        const uint16_t target = FetchWord<Core>(c);
        Push<Core>(c, c.PC);
        c.PC = target;
      } else {
        c.PC = uint16_t(c.PC + 2);
      }
    } else if constexpr (z == 5) {  // PUSH rr; CALL nn
      if constexpr (q == 0) Push<Core>(c, ReadPair<X, p, true>(c));  // PUSH rr
      else if constexpr (p == 0) {  // CALL nn
        const uint16_t target = FetchWord<Core>(c);
        Push<Core>(c, c.PC);
        c.PC = target;
      } else {  // DD, ED, FD: their groups
        static_assert(p == 0, "DD, ED and FD lead to their groups: the table holds that group's dispatch step");
      }
    } else if constexpr (z == 6) {  // ADD A,n ... CP n
      Accumulate<y>(c, FetchByte<Core>(c));
    } else {  // RST p
      Push<Core>(c, c.PC);
      c.PC = uint16_t(y * 8);
    }
  }
}

// The entry for Op in the table of X. A prefix that leads to another group has
// that group's dispatch step as its entry, so the step is called at once. DD and
// FD after DD or FD are the index group's own (handler_tables.h).
template <typename Core, TIndex X, unsigned Op>
constexpr THandler UnprefixedEntry() {
  if constexpr (Op == 0xCB) {
    if constexpr (X == TIndex::HL) return &Z80ExecuteCB<Core>;
    else if constexpr (X == TIndex::IX) return &Z80ExecuteDDCB<Core>;
    else return &Z80ExecuteFDCB<Core>;
  } else if constexpr (Op == 0xED) {
    if constexpr (X == TIndex::HL) return &Z80ExecuteED<Core>;
    else if constexpr (X == TIndex::IX) return &Z80ExecuteDDED<Core>;
    else return &Z80ExecuteFDED<Core>;
  } else if constexpr (X == TIndex::HL && Op == 0xDD) {
    return &Z80ExecuteDD<Core>;
  } else if constexpr (X == TIndex::HL && Op == 0xFD) {
    return &Z80ExecuteFD<Core>;
  } else {
    return &Unprefixed<Core, X, Op>;
  }
}

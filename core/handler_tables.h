// The nine handler tables of a core instance and the dispatch steps of the
// prefix groups, all produced from the one description of each group. The
// general core's tables are built in handlers_specified.cpp and
// handlers_manual.cpp; a core over another bus includes this header (through
// z80_frame.h) and gets its own.
#pragma once

#include "bit_ops.h"
#include "ed_ops.h"
#include "unprefixed_ops.h"

namespace handler_tables {

// --- CB: rotates, shifts, BIT, RES and SET on B, C, D, E, H, L, (HL) and A. ---

template <typename Core, unsigned Op>
void BitInstruction(TZ80Context& c) {
  constexpr unsigned operand = BitOperandField(Op);
  if constexpr (operand == 6) {
    OperateOnMemory<Core, Op>(c, c.HL());
  } else if constexpr (BitQuarter(Op) == QuarterBit) {
    TestBit<BitSelector(Op)>(c, ReadRegister<TIndex::HL, operand>(c));
  } else {
    WriteRegister<TIndex::HL, operand>(c, ModifyByte<Op>(c, ReadRegister<TIndex::HL, operand>(c)));
  }
}

// --- DD CB and FD CB: the CB operations on the byte at IX+d or IY+d. ---

// Every opcode works on memory. Outside BIT, an operand field other than 6 also
// copies the new byte into B, C, D, E, H, L or A: the main H and L, never a half
// of the index register. BIT ignores the field.
template <typename Core, TIndex X, unsigned Op>
void IndexBitInstruction(TZ80Context& c, uint16_t displacement) {
  constexpr unsigned copyTo = BitOperandField(Op);
  const uint16_t address = uint16_t(TIndexRegister<X>::Get(c) + displacement);
  const uint8_t result = OperateOnMemory<Core, Op>(c, address);
  if constexpr (BitQuarter(Op) != QuarterBit && copyTo != 6) WriteRegister<TIndex::HL, copyTo>(c, result);
}

// --- DD and FD: the unprefixed description for IX and IY, with the chains. ---

// A DD or FD after DD or FD starts the index step afresh; the last prefix
// decides the index register. The chain is followed by iteration, so the host
// stack does not grow with its length, and every further byte takes a step from
// the frame's allowance: once it is spent the instruction ends after the prefix
// just dispatched and the next frame goes on from the following byte.
template <typename Core>
void FollowIndexChain(TZ80Context& c, const THandlerTable* table) {
  while (Z80TakeChainStep()) {
    const uint8_t op = FetchByte<Core>(c);
    c.Cycles += Core::Timing::Index[op];
    IncrementR(c);
    if (op == 0xDD) table = &THandlers<Core>::DD;
    else if (op == 0xFD) table = &THandlers<Core>::FD;
    else return (*table)[op](c);
  }
}

template <typename Core>
void ChainToDD(TZ80Context& c) { FollowIndexChain<Core>(c, &THandlers<Core>::DD); }
template <typename Core>
void ChainToFD(TZ80Context& c) { FollowIndexChain<Core>(c, &THandlers<Core>::FD); }

// --- ED, DD ED and FD ED. ---

template <typename Core, TIndex X>
const THandlerTable& EDTable() {
  if constexpr (X == TIndex::HL) return THandlers<Core>::ED;
  else if constexpr (X == TIndex::IX) return THandlers<Core>::DDED;
  else return THandlers<Core>::FDED;
}

// Fetches an opcode of the group and charges its T-states and one R increment.
template <typename Core>
[[gnu::always_inline]] inline uint8_t FetchEDOpcode(TZ80Context& c) {
  const uint8_t op = FetchByte<Core>(c);
  c.Cycles += Core::Timing::ED[op];
  IncrementR(c);
  return op;
}

// ED after an ED group's own prefix starts that group's step again, in the same
// table. The chain is followed by iteration, so the host stack does not grow
// with its length, and every further byte takes a step from the frame's
// allowance: once it is spent the instruction ends after the ED just dispatched
// and the next frame goes on from the following byte.
template <typename Core, TIndex X>
void FollowEDChain(TZ80Context& c) {
  while (Z80TakeChainStep()) {
    const uint8_t op = FetchEDOpcode<Core>(c);
    if (op != 0xED) return EDTable<Core, X>()[op](c);
  }
}

template <typename Core, TIndex X>
inline void ExecuteED(TZ80Context& c) {
  const uint8_t op = FetchEDOpcode<Core>(c);
  EDTable<Core, X>()[op](c);
}

template <typename Core, const THandlerTable& Table>
inline void ExecuteIndex(TZ80Context& c) {
  const uint8_t op = FetchByte<Core>(c);
  c.Cycles += Core::Timing::Index[op];
  IncrementR(c);
  Table[op](c);
}

// The displacement comes before the opcode; both are fetched before the
// opcode is counted.
template <typename Core, const TIndexBitHandlerTable& Table>
inline void ExecuteIndexBit(TZ80Context& c) {
  const uint16_t displacement = uint16_t(int8_t(FetchByte<Core>(c)));
  const uint8_t op = FetchByte<Core>(c);
  c.Cycles += Core::Timing::IndexCB[op];
  IncrementR(c);
  Table[op](c, displacement);
}

// --- The entries of each table. ---

template <typename Core>
struct TMainEntries {
  template <std::size_t Op>
  static constexpr THandler Entry() {
    return UnprefixedEntry<Core, TIndex::HL, Op>();
  }
};

template <typename Core>
struct TCBEntries {
  template <std::size_t Op>
  static constexpr THandler Entry() {
    return &BitInstruction<Core, Op>;
  }
};

template <typename Core, TIndex X>
struct TIndexEntries {
  template <std::size_t Op>
  static constexpr THandler Entry() {
    if constexpr (Op == 0xDD) return &ChainToDD<Core>;
    else if constexpr (Op == 0xFD) return &ChainToFD<Core>;
    else return UnprefixedEntry<Core, X, Op>();
  }
};

template <typename Core, TIndex X>
struct TEDEntries {
  template <std::size_t Op>
  static constexpr THandler Entry() {
    if constexpr (Op == 0xED) return &FollowEDChain<Core, X>;
    else return &EDPrefixed<Core, X, Op>;
  }
};

template <typename Core, TIndex X>
struct TIndexBitEntries {
  template <std::size_t Op>
  static constexpr TIndexBitHandler Entry() {
    return &IndexBitInstruction<Core, X, Op>;
  }
};

}  // namespace handler_tables

template <typename Core>
void Z80ExecuteCB(TZ80Context& c) {
  const uint8_t op = FetchByte<Core>(c);
  c.Cycles += Core::Timing::CB[op];
  IncrementR(c);
  THandlers<Core>::CB[op](c);
}

template <typename Core>
void Z80ExecuteED(TZ80Context& c) { handler_tables::ExecuteED<Core, TIndex::HL>(c); }
template <typename Core>
void Z80ExecuteDDED(TZ80Context& c) { handler_tables::ExecuteED<Core, TIndex::IX>(c); }
template <typename Core>
void Z80ExecuteFDED(TZ80Context& c) { handler_tables::ExecuteED<Core, TIndex::IY>(c); }
template <typename Core>
void Z80ExecuteDD(TZ80Context& c) { handler_tables::ExecuteIndex<Core, THandlers<Core>::DD>(c); }
template <typename Core>
void Z80ExecuteFD(TZ80Context& c) { handler_tables::ExecuteIndex<Core, THandlers<Core>::FD>(c); }
template <typename Core>
void Z80ExecuteDDCB(TZ80Context& c) { handler_tables::ExecuteIndexBit<Core, THandlers<Core>::DDCB>(c); }
template <typename Core>
void Z80ExecuteFDCB(TZ80Context& c) { handler_tables::ExecuteIndexBit<Core, THandlers<Core>::FDCB>(c); }

template <typename Core>
constinit const THandlerTable THandlers<Core>::Main = MakeHandlerTable<handler_tables::TMainEntries<Core>>();
template <typename Core>
constinit const THandlerTable THandlers<Core>::CB = MakeHandlerTable<handler_tables::TCBEntries<Core>>();
template <typename Core>
constinit const THandlerTable THandlers<Core>::ED =
    MakeHandlerTable<handler_tables::TEDEntries<Core, TIndex::HL>>();
template <typename Core>
constinit const THandlerTable THandlers<Core>::DDED =
    MakeHandlerTable<handler_tables::TEDEntries<Core, TIndex::IX>>();
template <typename Core>
constinit const THandlerTable THandlers<Core>::FDED =
    MakeHandlerTable<handler_tables::TEDEntries<Core, TIndex::IY>>();
template <typename Core>
constinit const THandlerTable THandlers<Core>::DD =
    MakeHandlerTable<handler_tables::TIndexEntries<Core, TIndex::IX>>();
template <typename Core>
constinit const THandlerTable THandlers<Core>::FD =
    MakeHandlerTable<handler_tables::TIndexEntries<Core, TIndex::IY>>();
template <typename Core>
constinit const TIndexBitHandlerTable THandlers<Core>::DDCB =
    MakeHandlerTable<handler_tables::TIndexBitEntries<Core, TIndex::IX>>();
template <typename Core>
constinit const TIndexBitHandlerTable THandlers<Core>::FDCB =
    MakeHandlerTable<handler_tables::TIndexBitEntries<Core, TIndex::IY>>();

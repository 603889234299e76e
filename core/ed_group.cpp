// The ED, DD ED and FD ED tables and their dispatch steps.
#include "ed_ops.h"

namespace {

template <TIndex X>
const THandlerTable& EDTable() {
  if constexpr (X == TIndex::HL) return HandlersED;
  else if constexpr (X == TIndex::IX) return HandlersDDED;
  else return HandlersFDED;
}

// Fetches an opcode of the group and charges its T-states and one R increment.
uint8_t FetchEDOpcode(TZ80Context& c) {
  const uint8_t op = FetchByte(c);
  c.Cycles += CyclesED[op];
  IncrementR(c);
  return op;
}

// ED after an ED group's own prefix starts that group's step again, in the same
// table. The chain is followed by iteration, so the host stack does not grow
// with its length, and every further byte takes a step from the frame's
// allowance: once it is spent the instruction ends after the ED just dispatched
// and the next frame goes on from the following byte.
template <TIndex X>
void FollowEDChain(TZ80Context& c) {
  while (Z80TakeChainStep()) {
    const uint8_t op = FetchEDOpcode(c);
    if (op != 0xED) return EDTable<X>()[op](c);
  }
}

template <TIndex X>
struct TEDEntries {
  template <std::size_t Op>
  static constexpr THandler Entry() {
    if constexpr (Op == 0xED) return &FollowEDChain<X>;
    else return &EDPrefixed<X, Op>;
  }
};

template <TIndex X>
void ExecuteED(TZ80Context& c) {
  const uint8_t op = FetchEDOpcode(c);
  EDTable<X>()[op](c);
}

}  // namespace

constinit const THandlerTable HandlersED = MakeHandlerTable<TEDEntries<TIndex::HL>>();
constinit const THandlerTable HandlersDDED = MakeHandlerTable<TEDEntries<TIndex::IX>>();
constinit const THandlerTable HandlersFDED = MakeHandlerTable<TEDEntries<TIndex::IY>>();

void Z80ExecuteED(TZ80Context& c) { ExecuteED<TIndex::HL>(c); }
void Z80ExecuteDDED(TZ80Context& c) { ExecuteED<TIndex::IX>(c); }
void Z80ExecuteFDED(TZ80Context& c) { ExecuteED<TIndex::IY>(c); }

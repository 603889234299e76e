// The DD and FD tables: the unprefixed description instantiated for IX and IY,
// with the prefix chains that follow DD and FD.
#include "unprefixed_ops.h"

namespace {

// A DD or FD after DD or FD starts the index step afresh; the last prefix
// decides the index register. The chain is followed by iteration, so the host
// stack does not grow with its length, and every further byte takes a step from
// the frame's allowance: once it is spent the instruction ends after the prefix
// just dispatched and the next frame goes on from the following byte.
void FollowIndexChain(TZ80Context& c, const THandlerTable* table) {
  while (Z80TakeChainStep()) {
    const uint8_t op = FetchByte(c);
    c.Cycles += CyclesIndex[op];
    IncrementR(c);
    if (op == 0xDD) table = &HandlersDD;
    else if (op == 0xFD) table = &HandlersFD;
    else return (*table)[op](c);
  }
}

void ChainToDD(TZ80Context& c) { FollowIndexChain(c, &HandlersDD); }
void ChainToFD(TZ80Context& c) { FollowIndexChain(c, &HandlersFD); }

template <TIndex X>
struct TIndexEntries {
  template <std::size_t Op>
  static constexpr THandler Entry() {
    if constexpr (Op == 0xDD) return &ChainToDD;
    else if constexpr (Op == 0xFD) return &ChainToFD;
    else return UnprefixedEntry<X, Op>();
  }
};

template <const THandlerTable& Table>
inline void ExecuteIndex(TZ80Context& c) {
  const uint8_t op = FetchByte(c);
  c.Cycles += CyclesIndex[op];
  IncrementR(c);
  Table[op](c);
}

}  // namespace

constinit const THandlerTable HandlersDD = MakeHandlerTable<TIndexEntries<TIndex::IX>>();
constinit const THandlerTable HandlersFD = MakeHandlerTable<TIndexEntries<TIndex::IY>>();

void Z80ExecuteDD(TZ80Context& c) { ExecuteIndex<HandlersDD>(c); }
void Z80ExecuteFD(TZ80Context& c) { ExecuteIndex<HandlersFD>(c); }

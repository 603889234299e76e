// Placeholder until the DD CB / FD CB group is written.
#include "engine.h"
namespace { void Nothing(TZ80Context&, uint16_t) {} struct E { template <std::size_t> static constexpr TIndexBitHandler Entry() { return &Nothing; } }; }
constinit const TIndexBitHandlerTable HandlersDDCB = MakeHandlerTable<E>();
constinit const TIndexBitHandlerTable HandlersFDCB = MakeHandlerTable<E>();
void Z80ExecuteDDCB(TZ80Context& c) { FetchByte(c); const uint8_t op = FetchByte(c); c.Cycles += CyclesIndexCB[op]; IncrementR(c); }
void Z80ExecuteFDCB(TZ80Context& c) { Z80ExecuteDDCB(c); }

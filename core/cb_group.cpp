// Placeholder until the CB group is written.
#include "engine.h"
namespace { void Nothing(TZ80Context&) {} struct E { template <std::size_t> static constexpr THandler Entry() { return &Nothing; } }; }
constinit const THandlerTable HandlersCB = MakeHandlerTable<E>();
void Z80ExecuteCB(TZ80Context& c) { const uint8_t op = FetchByte(c); c.Cycles += CyclesCB[op]; IncrementR(c); HandlersCB[op](c); }

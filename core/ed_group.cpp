// Placeholder until the ED group is written.
#include "engine.h"
namespace { void Nothing(TZ80Context&) {} struct E { template <std::size_t> static constexpr THandler Entry() { return &Nothing; } }; }
constinit const THandlerTable HandlersED = MakeHandlerTable<E>();
constinit const THandlerTable HandlersDDED = MakeHandlerTable<E>();
constinit const THandlerTable HandlersFDED = MakeHandlerTable<E>();
void Z80ExecuteED(TZ80Context& c) { const uint8_t op = FetchByte(c); c.Cycles += CyclesED[op]; IncrementR(c); }
void Z80ExecuteDDED(TZ80Context& c) { Z80ExecuteED(c); }
void Z80ExecuteFDED(TZ80Context& c) { Z80ExecuteED(c); }

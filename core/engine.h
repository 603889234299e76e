// The core's internals shared by the engine and the prefix groups: the bus
// operations, the refresh rule, the dispatch routines and the handler tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "cycles.h"
#include "z80.h"

using THandler = void (*)(TZ80Context& c);
// The DD CB and FD CB handlers receive the sign-extended displacement.
using TIndexBitHandler = void (*)(TZ80Context& c, uint16_t displacement);

using THandlerTable = std::array<THandler, 256>;
using TIndexBitHandlerTable = std::array<TIndexBitHandler, 256>;

extern const THandlerTable HandlersMain;
extern const THandlerTable HandlersCB;
extern const THandlerTable HandlersED;
extern const THandlerTable HandlersDD;
extern const THandlerTable HandlersFD;
extern const THandlerTable HandlersDDED;
extern const THandlerTable HandlersFDED;
extern const TIndexBitHandlerTable HandlersDDCB;
extern const TIndexBitHandlerTable HandlersFDCB;

// Builds a 256-entry table at compile time, one handler per opcode taken from
// Entries::Entry<Op>().
template <typename Entries, std::size_t... Op>
constexpr auto MakeHandlerTable(std::index_sequence<Op...>) {
  return std::array{Entries::template Entry<Op>()...};
}

template <typename Entries>
constexpr auto MakeHandlerTable() {
  return MakeHandlerTable<Entries>(std::make_index_sequence<256>{});
}

void Z80ExecuteCB(TZ80Context& c);
void Z80ExecuteED(TZ80Context& c);
void Z80ExecuteDD(TZ80Context& c);
void Z80ExecuteFD(TZ80Context& c);
void Z80ExecuteDDCB(TZ80Context& c);
void Z80ExecuteFDCB(TZ80Context& c);
void Z80ExecuteDDED(TZ80Context& c);
void Z80ExecuteFDED(TZ80Context& c);

void Z80AcceptInterrupt(TZ80Context& c);

// A frame may make only a bounded number of steps (see Z80RunFrame). Every byte
// that continues a prefix chain (DD/FD after DD/FD, ED after an ED group) takes
// one step from the frame's allowance; false means the allowance is spent and
// the chain must end here, leaving PC on the next byte.
bool Z80TakeChainStep();
// The unprefixed opcodes whose instructions can take chain steps: the prefixes
// DD, ED and FD, and EI, which runs the next instruction at once.
constexpr bool MayTakeChainSteps(uint8_t op) { return op == 0xDD || op == 0xED || op == 0xFD || op == 0xFB; }
// Grants the allowance of one frame of c; Z80RunFrame does this at every start.
void Z80ResetFrameAllowance(const TZ80Context& c);

// --- Bus operations: every memory and port access of every instruction. ---
// They and the dispatch step are forced inline: the compiler's own budget
// leaves them out of line in the larger handlers, and a call per access costs
// about as much as the access.

[[gnu::always_inline]] inline uint8_t Z80ReadByte(TZ80Context& c, uint16_t address) {
  // DirectReadLimit + 1 wraps to 0 for 0xFFFF, which switches direct reads off.
  if (address < uint16_t(c.DirectReadLimit + 1)) return c.Memory[address];
  return c.ReadHook(address);
}

[[gnu::always_inline]] inline void Z80WriteByte(TZ80Context& c, uint16_t address, uint8_t value) {
  if (address >= c.WriteFloor) c.WriteHook(value, address);
}

[[gnu::always_inline]] inline uint8_t Z80PortIn(TZ80Context& c, uint16_t port) { return c.PortInHook(port); }

[[gnu::always_inline]] inline void Z80PortOut(TZ80Context& c, uint16_t port, uint8_t value) { c.PortOutHook(value, port); }

[[gnu::always_inline]] inline uint8_t FetchByte(TZ80Context& c) { return Z80ReadByte(c, c.PC++); }

[[gnu::always_inline]] inline uint16_t FetchWord(TZ80Context& c) {
  uint8_t low = FetchByte(c);
  return uint16_t(FetchByte(c) << 8 | low);
}

// JR and DJNZ: the displacement is fetched, then added to the PC after it.
[[gnu::always_inline]] inline void JumpRelative(TZ80Context& c) {
  const int8_t displacement = int8_t(FetchByte(c));
  c.PC = uint16_t(c.PC + displacement);
}

[[gnu::always_inline]] inline uint16_t ReadWord(TZ80Context& c, uint16_t address) {
  uint8_t low = Z80ReadByte(c, address);
  return uint16_t(Z80ReadByte(c, uint16_t(address + 1)) << 8 | low);
}

[[gnu::always_inline]] inline void WriteWord(TZ80Context& c, uint16_t address, uint16_t value) {
  Z80WriteByte(c, address, uint8_t(value));
  Z80WriteByte(c, uint16_t(address + 1), uint8_t(value >> 8));
}

[[gnu::always_inline]] inline void Push(TZ80Context& c, uint16_t value) {
  Z80WriteByte(c, --c.SP, uint8_t(value >> 8));
  Z80WriteByte(c, --c.SP, uint8_t(value));
}

[[gnu::always_inline]] inline uint16_t Pop(TZ80Context& c) {
  uint8_t low = Z80ReadByte(c, c.SP++);
  return uint16_t(Z80ReadByte(c, c.SP++) << 8 | low);
}

// The refresh rule: the low seven bits of R count, bit 7 keeps its value.
[[gnu::always_inline]] inline void IncrementR(TZ80Context& c) { c.R = uint8_t((c.R & 0x80) | ((c.R + 1) & 0x7F)); }
[[gnu::always_inline]] inline void DecrementR(TZ80Context& c) { c.R = uint8_t((c.R & 0x80) | ((c.R - 1) & 0x7F)); }

// --- The unprefixed dispatch step. ---

[[gnu::always_inline]] inline void Z80ExecuteOpcode(TZ80Context& c, uint8_t op) {
  c.Cycles += CyclesMain[op];
  IncrementR(c);
  HandlersMain[op](c);
}

[[gnu::always_inline]] inline void Z80Step(TZ80Context& c) { Z80ExecuteOpcode(c, FetchByte(c)); }

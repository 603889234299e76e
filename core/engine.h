// The core's internals shared by the engine and the prefix groups: the bus
// operations, the refresh rule, the handler tables and the dispatch step.
//
// Every handler, dispatch step and table is a template over a core instance,
// TCoreOn<Bus, Timing>: the bus it reaches memory and ports through and the
// timing it counts, both fixed at compile time. One description of each group
// produces every instance; the general core is the hook bus with either timing.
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

// --- Bus operations of the general core: every memory and port access goes
// through the context's hooks. They and the dispatch step are forced inline:
// the compiler's own budget leaves them out of line in the larger handlers,
// and a call per access costs about as much as the access.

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

// The bus of the general core.
struct THookBus {
  [[gnu::always_inline]] static uint8_t Read(TZ80Context& c, uint16_t address) { return Z80ReadByte(c, address); }
  [[gnu::always_inline]] static void Write(TZ80Context& c, uint16_t address, uint8_t value) {
    Z80WriteByte(c, address, value);
  }
  [[gnu::always_inline]] static uint8_t In(TZ80Context& c, uint16_t port) { return Z80PortIn(c, port); }
  [[gnu::always_inline]] static void Out(TZ80Context& c, uint16_t port, uint8_t value) { Z80PortOut(c, port, value); }
};

// One instance of the core: a bus type with static Read, Write, In and Out,
// and a TTiming.
template <typename BusType, typename TimingType>
struct TCoreOn {
  using Bus = BusType;
  using Timing = TimingType;
};

// The general core in each timing; the first is what the tables HandlersMain
// and the others name.
using TSpecifiedCore = TCoreOn<THookBus, TSpecifiedTiming>;
using TManualCore = TCoreOn<THookBus, TManualTiming>;

// The nine handler tables of one core instance, defined in handler_tables.h.
template <typename Core>
struct THandlers {
  static const THandlerTable Main, CB, ED, DD, FD, DDED, FDED;
  static const TIndexBitHandlerTable DDCB, FDCB;
};

// The general core's tables are built once, in the core's own sources.
extern template struct THandlers<TSpecifiedCore>;
extern template struct THandlers<TManualCore>;

inline constexpr const THandlerTable& HandlersMain = THandlers<TSpecifiedCore>::Main;
inline constexpr const THandlerTable& HandlersCB = THandlers<TSpecifiedCore>::CB;
inline constexpr const THandlerTable& HandlersED = THandlers<TSpecifiedCore>::ED;
inline constexpr const THandlerTable& HandlersDD = THandlers<TSpecifiedCore>::DD;
inline constexpr const THandlerTable& HandlersFD = THandlers<TSpecifiedCore>::FD;
inline constexpr const THandlerTable& HandlersDDED = THandlers<TSpecifiedCore>::DDED;
inline constexpr const THandlerTable& HandlersFDED = THandlers<TSpecifiedCore>::FDED;
inline constexpr const TIndexBitHandlerTable& HandlersDDCB = THandlers<TSpecifiedCore>::DDCB;
inline constexpr const TIndexBitHandlerTable& HandlersFDCB = THandlers<TSpecifiedCore>::FDCB;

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

// Bounded work per frame. Every instruction costs either 0 T-states or at least
// 4, and only one that starts with a prefix byte (0 in CyclesMain) can cost 0,
// so a frame of costing instructions makes at most FrameLength / 4 + 1 of
// them. A frame therefore also stops after FrameLength + ExtraFrameSteps steps,
// counting each instruction that starts with a prefix byte and each byte that
// continues a prefix chain, whether or not Cycles has reached FrameLength. The
// allowance lies far above anything a program of costing instructions can use,
// and it is what makes loops of 0 T-state instructions (DD 18 FD), and an
// address space full of prefix bytes with PC wrapping, end their frame after
// bounded host work.
inline constexpr uint64_t ExtraFrameSteps = 65536;

// The steps left to the frame being run.
inline uint64_t FrameStepsLeft = 0;

// Every byte that continues a prefix chain (DD/FD after DD/FD, ED after an ED
// group) takes one step from the frame's allowance; false means the allowance
// is spent and the chain must end here, leaving PC on the next byte.
inline bool Z80TakeChainStep() {
  if (FrameStepsLeft == 0) return false;
  --FrameStepsLeft;
  return true;
}

// The unprefixed opcodes whose instructions can take chain steps: the prefixes
// DD, ED and FD, and EI, which runs the next instruction at once.
constexpr bool MayTakeChainSteps(uint8_t op) { return op == 0xDD || op == 0xED || op == 0xFD || op == 0xFB; }

// Grants the allowance of one frame of c; every frame start does this.
inline void Z80ResetFrameAllowance(const TZ80Context& c) { FrameStepsLeft = uint64_t(c.FrameLength) + ExtraFrameSteps; }

// --- Composite accesses over a core instance's bus. ---

template <typename Core>
[[gnu::always_inline]] inline uint8_t ReadByte(TZ80Context& c, uint16_t address) {
  return Core::Bus::Read(c, address);
}

template <typename Core>
[[gnu::always_inline]] inline void WriteByte(TZ80Context& c, uint16_t address, uint8_t value) {
  Core::Bus::Write(c, address, value);
}

template <typename Core>
[[gnu::always_inline]] inline uint8_t FetchByte(TZ80Context& c) { return ReadByte<Core>(c, c.PC++); }

template <typename Core>
[[gnu::always_inline]] inline uint16_t FetchWord(TZ80Context& c) {
  uint8_t low = FetchByte<Core>(c);
  return uint16_t(FetchByte<Core>(c) << 8 | low);
}

// JR and DJNZ: the displacement is fetched, then added to the PC after it.
template <typename Core>
[[gnu::always_inline]] inline void JumpRelative(TZ80Context& c) {
  const int8_t displacement = int8_t(FetchByte<Core>(c));
  c.PC = uint16_t(c.PC + displacement);
}

template <typename Core>
[[gnu::always_inline]] inline uint16_t ReadWord(TZ80Context& c, uint16_t address) {
  uint8_t low = ReadByte<Core>(c, address);
  return uint16_t(ReadByte<Core>(c, uint16_t(address + 1)) << 8 | low);
}

template <typename Core>
[[gnu::always_inline]] inline void WriteWord(TZ80Context& c, uint16_t address, uint16_t value) {
  WriteByte<Core>(c, address, uint8_t(value));
  WriteByte<Core>(c, uint16_t(address + 1), uint8_t(value >> 8));
}

template <typename Core>
[[gnu::always_inline]] inline void Push(TZ80Context& c, uint16_t value) {
  WriteByte<Core>(c, --c.SP, uint8_t(value >> 8));
  WriteByte<Core>(c, --c.SP, uint8_t(value));
}

template <typename Core>
[[gnu::always_inline]] inline uint16_t Pop(TZ80Context& c) {
  uint8_t low = ReadByte<Core>(c, c.SP++);
  return uint16_t(ReadByte<Core>(c, c.SP++) << 8 | low);
}

// Adds one of the timing's extras; in a timing where it is 0 nothing is left.
template <typename Core>
[[gnu::always_inline]] inline void ChargeExtra(TZ80Context& c, TTimingExtra extra) {
  c.Cycles += Core::Timing::Extra(extra);
}

// The refresh rule: the low seven bits of R count, bit 7 keeps its value.
[[gnu::always_inline]] inline void IncrementR(TZ80Context& c) { c.R = uint8_t((c.R & 0x80) | ((c.R + 1) & 0x7F)); }
[[gnu::always_inline]] inline void DecrementR(TZ80Context& c) { c.R = uint8_t((c.R & 0x80) | ((c.R - 1) & 0x7F)); }

// --- The unprefixed dispatch step. ---

template <typename Core>
[[gnu::always_inline]] inline void Z80ExecuteOpcode(TZ80Context& c, uint8_t op) {
  c.Cycles += Core::Timing::Main[op];
  IncrementR(c);
  THandlers<Core>::Main[op](c);
}

template <typename Core>
[[gnu::always_inline]] inline void Z80Step(TZ80Context& c) {
  Z80ExecuteOpcode<Core>(c, FetchByte<Core>(c));
}

// Accepts a pending non-maskable or maskable interrupt, if any: at the end of
// every frame, and after the instruction that a DD/FD EI runs.
template <typename Core>
void Z80AcceptInterrupt(TZ80Context& c) {
  if (c.IntAccepted == 1 && c.NmiRequest == 0) return;
  if (c.NmiRequest == 0 && c.IFF1 == 0 && c.IFF2 == 0) return;
  c.IFF1 = c.IFF2 = 0;
  if (c.Halted == 1) {
    ++c.PC;
    c.Halted = 0;
    IncrementR(c);
  }
  if (c.NmiRequest != 0) {
    c.NmiRequest = 0;
    ChargeExtra<Core>(c, NmiAcceptance);
    Push<Core>(c, c.PC);
    c.PC = c.NmiVector;
    return;
  }
  c.IntAccepted = 1;
  switch (c.IntMode & 0xFF) {
    case IntMode0:
      ChargeExtra<Core>(c, Mode0Acceptance);
      Z80ExecuteOpcode<Core>(c, c.IntBusByte);
      break;
    case IntMode2:
      ChargeExtra<Core>(c, Mode2Acceptance);
      Push<Core>(c, c.PC);
      c.PC = ReadWord<Core>(c, uint16_t(c.I << 8 | c.IntBusByte));
      break;
    default:
      ChargeExtra<Core>(c, Mode1Acceptance);
      Push<Core>(c, c.PC);
      c.PC = 0x0038;
      break;
  }
}

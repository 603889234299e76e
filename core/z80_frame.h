// The frame loop over a bus known at compile time. A machine, benchmark or
// harness whose memory and ports are a type with four static functions
//
//   uint8_t Read(TZ80Context&, uint16_t address)
//   void Write(TZ80Context&, uint16_t address, uint8_t value)
//   uint8_t In(TZ80Context&, uint16_t port)
//   void Out(TZ80Context&, uint16_t port, uint8_t value)
//
// runs a context with Z80RunFrameOn<Bus>(n) (or steps it with
// Z80StepInstructionOn<Bus>(n)): every handler is then compiled for that bus,
// with its accesses inlined. The frame hook stays the context's. Z80RunFrame(n)
// and Z80StepInstruction(n) are these over the hook bus (THookBus).
#pragma once

#include "handler_tables.h"

namespace frame_loop {

// The unprefixed dispatch step of the frame loop as a switch over the opcode:
// each case charges and runs HandlersMain's entry for its opcode, which the
// compiler inlines, then decides whether the frame goes on with what it knows
// of its opcode: only a prefix can cost 0 T-states, so only the prefix cases
// count the step allowance, and every other instruction ends with the Cycles
// comparison alone. The switch is one jump-table lookup per instruction. With
// the benchmarks this runs much faster than a call through the handler table
// followed by the loop's own tests, on the hook bus as on compiled buses. The
// prefix groups, reached less often, keep their tables.
//
// The frame loop counts its step allowance in a local, stepsLeft, which stays
// in a register: the global counter would cost a store on every step. The
// instructions that can take chain steps bring the global up to date around
// themselves.

// Runs the instruction of opcode Op; false when the frame ends after it.
template <typename Core, unsigned Op>
[[gnu::always_inline]] inline bool ExecuteCase(TZ80Context& c, uint64_t& stepsLeft) {
  c.Cycles += Core::Timing::Main[Op];
  IncrementR(c);
  constexpr THandler handler = UnprefixedEntry<Core, TIndex::HL, Op>();
  if constexpr (MayTakeChainSteps(Op)) {
    FrameStepsLeft = stepsLeft;
    handler(c);
    stepsLeft = FrameStepsLeft;
  } else {
    handler(c);
  }
  if (c.Cycles >= c.FrameLength) return false;
  // An instruction that costs at least 4 T-states brings the frame's end
  // nearer by itself; only those that start with a prefix byte can cost
  // nothing, and only they take a step from the allowance.
  if constexpr (Core::Timing::Main[Op] == 0) {
    if (stepsLeft == 0) return false;
    --stepsLeft;
  }
  return true;
}

template <typename Core>
[[gnu::always_inline]] inline bool SwitchOpcode(TZ80Context& c, uint8_t op, uint64_t& stepsLeft) {
#define Z80_CASE(n) \
  case n:           \
    return ExecuteCase<Core, n>(c, stepsLeft);
#define Z80_CASES4(n) Z80_CASE(n) Z80_CASE(n + 1) Z80_CASE(n + 2) Z80_CASE(n + 3)
#define Z80_CASES16(n) Z80_CASES4(n) Z80_CASES4(n + 4) Z80_CASES4(n + 8) Z80_CASES4(n + 12)
#define Z80_CASES64(n) Z80_CASES16(n) Z80_CASES16(n + 16) Z80_CASES16(n + 32) Z80_CASES16(n + 48)
  switch (op) { Z80_CASES64(0) Z80_CASES64(64) Z80_CASES64(128) Z80_CASES64(192) }
#undef Z80_CASES64
#undef Z80_CASES16
#undef Z80_CASES4
#undef Z80_CASE
  return false;
}

// The end of a frame: the machine's frame hook, then the interrupt offer.
template <typename Core>
void EndFrame(TZ80Context& c) {
  c.FrameHook();
  Z80AcceptInterrupt<Core>(c);
}

template <typename Core>
void RunFrame(TZ80Context& c) {
  c.Cycles = 0;
  Z80ResetFrameAllowance(c);
  uint64_t stepsLeft = FrameStepsLeft;
  while (SwitchOpcode<Core>(c, FetchByte<Core>(c), stepsLeft)) {
  }
  FrameStepsLeft = stepsLeft;  // before the frame ends: an IM 0 interrupt may start a chain
  EndFrame<Core>(c);
}

template <typename Core>
bool StepInstruction(TZ80Context& c) {
  if (c.Cycles >= c.FrameLength) c.Cycles = 0;
  Z80ResetFrameAllowance(c);
  Z80Step<Core>(c);
  if (c.Cycles < c.FrameLength) return false;
  EndFrame<Core>(c);
  return true;
}

// Runs f with the core instance of Bus in the context's timing, chosen once.
template <typename Bus, typename F>
[[gnu::always_inline]] inline auto InTiming(const TZ80Context& c, F f) {
  if (c.ManualTiming != 0) return f(TCoreOn<Bus, TManualTiming>{});
  return f(TCoreOn<Bus, TSpecifiedTiming>{});
}

}  // namespace frame_loop

template <typename Bus>
void Z80RunFrameOn(uint16_t n) {
  TZ80Context& c = Z80Contexts[n - 1];
  frame_loop::InTiming<Bus>(c, [&c](auto core) { frame_loop::RunFrame<decltype(core)>(c); });
}

// Z80StepInstruction (z80.h) on Bus.
template <typename Bus>
bool Z80StepInstructionOn(uint16_t n) {
  TZ80Context& c = Z80Contexts[n - 1];
  return frame_loop::InTiming<Bus>(c, [&c](auto core) { return frame_loop::StepInstruction<decltype(core)>(c); });
}

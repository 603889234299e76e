// The frame loop over a bus known at compile time. A machine, benchmark or
// harness whose memory and ports are a type with four static functions
//
//   uint8_t Read(TZ80Context&, uint16_t address)
//   void Write(TZ80Context&, uint16_t address, uint8_t value)
//   uint8_t In(TZ80Context&, uint16_t port)
//   void Out(TZ80Context&, uint16_t port, uint8_t value)
//
// runs a context with Z80RunFrameOn<Bus>(n): every handler is then compiled
// for that bus, with its accesses inlined. The frame hook stays the context's.
// Z80RunFrame(n) is Z80RunFrameOn over the hook bus.
#pragma once

#include "handler_tables.h"

namespace frame_loop {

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
  // The loop counts the allowance in a local: a store to the global counter on
  // every step costs about a third of the time of a typical instruction. The
  // global is brought up to date around the instructions that can take chain
  // steps, and before the frame ends (an IM 0 interrupt may start a chain).
  uint64_t stepsLeft = FrameStepsLeft;
  for (;;) {
    const uint8_t op = FetchByte<Core>(c);
    if (MayTakeChainSteps(op)) {
      FrameStepsLeft = stepsLeft;
      Z80ExecuteOpcode<Core>(c, op);
      stepsLeft = FrameStepsLeft;
    } else {
      Z80ExecuteOpcode<Core>(c, op);
    }
    if (c.Cycles >= c.FrameLength || stepsLeft == 0) break;
    --stepsLeft;
  }
  FrameStepsLeft = stepsLeft;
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

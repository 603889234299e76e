// The frame loop and interrupt acceptance.
#include "engine.h"

TZ80Context Z80Contexts[Z80ContextCount];

namespace {

// Bounded work per frame. Every instruction costs either 0 T-states or at least
// 4, so a frame of costing instructions makes at most FrameLength / 4 + 1 steps.
// A frame therefore stops after FrameLength + ExtraFrameSteps steps, counting each
// instruction started by the frame loop and each byte that continues a prefix
// chain, whether or not Cycles has reached FrameLength. The allowance lies far
// above anything a program of costing instructions can use, and it is what makes
// loops of 0 T-state instructions (DD 18 FD), and an address space full of
// prefix bytes with PC wrapping, end their frame after bounded host work.
constexpr uint64_t ExtraFrameSteps = 65536;

uint64_t FrameStepsLeft;

// The end of a frame: the machine's frame hook, then the interrupt offer.
void Z80EndFrame(TZ80Context& c) {
  c.FrameHook();
  Z80AcceptInterrupt(c);
}

}  // namespace

bool Z80TakeChainStep() {
  if (FrameStepsLeft == 0) return false;
  --FrameStepsLeft;
  return true;
}

void Z80ResetFrameAllowance(const TZ80Context& c) { FrameStepsLeft = uint64_t(c.FrameLength) + ExtraFrameSteps; }

void Z80RunFrame(uint16_t n) {
  TZ80Context& c = Z80Contexts[n - 1];
  c.Cycles = 0;
  Z80ResetFrameAllowance(c);
  // The loop counts the allowance in a local: a store to the global counter on
  // every step costs about a third of the time of a typical instruction. The
  // global is brought up to date around the instructions that can take chain
  // steps, and before the frame ends (an IM 0 interrupt may start a chain).
  uint64_t stepsLeft = FrameStepsLeft;
  for (;;) {
    const uint8_t op = FetchByte(c);
    if (MayTakeChainSteps(op)) {
      FrameStepsLeft = stepsLeft;
      Z80ExecuteOpcode(c, op);
      stepsLeft = FrameStepsLeft;
    } else {
      Z80ExecuteOpcode(c, op);
    }
    if (c.Cycles >= c.FrameLength || stepsLeft == 0) break;
    --stepsLeft;
  }
  FrameStepsLeft = stepsLeft;
  Z80EndFrame(c);
}

bool Z80StepInstruction(uint16_t n) {
  TZ80Context& c = Z80Contexts[n - 1];
  if (c.Cycles >= c.FrameLength) c.Cycles = 0;
  Z80ResetFrameAllowance(c);
  Z80Step(c);
  if (c.Cycles < c.FrameLength) return false;
  Z80EndFrame(c);
  return true;
}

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
    Push(c, c.PC);
    c.PC = c.NmiVector;
    return;
  }
  c.IntAccepted = 1;
  switch (c.IntMode & 0xFF) {
    case IntMode0:
      Z80ExecuteOpcode(c, c.IntBusByte);
      break;
    case IntMode2:
      Push(c, c.PC);
      c.PC = ReadWord(c, uint16_t(c.I << 8 | c.IntBusByte));
      break;
    default:
      Push(c, c.PC);
      c.PC = 0x0038;
      break;
  }
}

#include "machine_clock.h"

#include "machine.h"

namespace {

uint64_t FramesRun = 0;
bool ManualTiming = false;

}  // namespace

void RunSpectrumFrame() {
  SpectrumProcessor().ManualTiming = ManualTiming;
  Z80RunFrame(SpectrumContextNumber);
  ++FramesRun;
}

bool RunSpectrumFrameUntil(uint16_t address) {
  TZ80Context& processor = SpectrumProcessor();
  // Every instruction costs 0 T-states or at least 4, so a frame of costing
  // instructions makes far fewer steps than this; a frame that makes this many
  // runs a loop of 0 T-state instructions (DD 18 FD), which would never reach
  // FrameLength. Its next instruction then ends the frame, as the core's own
  // bound on a frame's work ends an unwatched one.
  for (uint32_t steps = 0; steps < SpectrumFrameLength; ++steps) {
    if (processor.PC == address) return true;
    if (Z80StepInstruction(SpectrumContextNumber)) {
      ++FramesRun;
      return false;
    }
  }
  if (processor.PC == address) return true;
  const uint32_t frameLength = processor.FrameLength;
  processor.FrameLength = 0;  // one instruction, then the frame's end
  Z80RunFrame(SpectrumContextNumber);
  processor.FrameLength = frameLength;
  ++FramesRun;
  return false;
}

uint64_t FrameStartTime() { return FramesRun * SpectrumFrameLength; }

uint64_t MachineTime() { return FrameStartTime() + SpectrumProcessor().Cycles; }

void SetManualTiming(bool manual) { ManualTiming = manual; }

bool ManualTimingChosen() { return ManualTiming; }

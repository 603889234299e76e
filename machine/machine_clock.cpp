#include "machine_clock.h"

#include "machine.h"
#include "port_output.h"
#include "spectrum_bus.h"

namespace {

uint64_t FramesRun = 0;
bool ManualTiming = false;
// Between frames Cycles still holds the count the last frame ended with (its
// length and more), which belongs to no frame: the clock then reads the start
// of the next one.
bool InFrame = false;

}  // namespace

// The one place that chooses the processor's path: the machine's own bus
// while its memory hooks are in place, the general core otherwise.
void RunSpectrumFrame() {
  TZ80Context& c = SpectrumProcessor();
  c.ManualTiming = ManualTiming;
  InFrame = true;
  if (RunsOnSpectrumBus(c)) RunFrameOnSpectrumBus(SpectrumContextNumber);
  else Z80RunFrame(SpectrumContextNumber);
  InFrame = false;
  ++FramesRun;
  EndOutputFrame();
}

namespace {

// The end of a frame run one instruction at a time.
bool EndWatchedFrame() {
  InFrame = false;
  ++FramesRun;
  EndOutputFrame();
  return false;
}

}  // namespace

bool RunSpectrumFrameUntil(uint16_t address) {
  TZ80Context& processor = SpectrumProcessor();
  processor.ManualTiming = ManualTiming;
  // Every instruction costs 0 T-states or at least 4, so a frame of costing
  // instructions makes far fewer steps than this; a frame that makes this many
  // runs a loop of 0 T-state instructions (DD 18 FD), which would never reach
  // FrameLength. Its next instruction then ends the frame, as the core's own
  // bound on a frame's work ends an unwatched one. A frame stopped at the
  // address stays open: the clock goes on reading its Cycles.
  for (uint32_t steps = 0; steps < SpectrumFrameLength; ++steps) {
    if (processor.PC == address) return true;
    InFrame = true;
    if (Z80StepInstruction(SpectrumContextNumber)) return EndWatchedFrame();
  }
  if (processor.PC == address) return true;
  const uint32_t frameLength = processor.FrameLength;
  processor.FrameLength = 0;  // one instruction, then the frame's end
  Z80RunFrame(SpectrumContextNumber);
  processor.FrameLength = frameLength;
  return EndWatchedFrame();
}

uint64_t FrameStartTime() { return FramesRun * SpectrumFrameLength; }

uint64_t MachineTime() { return FrameStartTime() + (InFrame ? SpectrumProcessor().Cycles : 0); }

void SetManualTiming(bool manual) { ManualTiming = manual; }

bool ManualTimingChosen() { return ManualTiming; }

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
  const TZ80Context& processor = SpectrumProcessor();
  for (;;) {
    if (processor.PC == address) return true;
    if (Z80StepInstruction(SpectrumContextNumber)) break;
  }
  ++FramesRun;
  return false;
}

uint64_t FrameStartTime() { return FramesRun * SpectrumFrameLength; }

uint64_t MachineTime() { return FrameStartTime() + SpectrumProcessor().Cycles; }

void SetManualTiming(bool manual) { ManualTiming = manual; }

bool ManualTimingChosen() { return ManualTiming; }

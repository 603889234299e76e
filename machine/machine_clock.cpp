#include "machine_clock.h"

#include "machine.h"

namespace {

uint64_t FramesRun = 0;

}  // namespace

void RunSpectrumFrame() {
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

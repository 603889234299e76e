#include "machine_clock.h"

#include "machine.h"

namespace {

uint64_t FramesRun = 0;

}  // namespace

void RunSpectrumFrame() {
  Z80RunFrame(SpectrumContextNumber);
  ++FramesRun;
}

bool StepSpectrumInstruction() {
  if (!Z80StepInstruction(SpectrumContextNumber)) return false;
  ++FramesRun;
  return true;
}

uint64_t FrameStartTime() { return FramesRun * SpectrumFrameLength; }

uint64_t MachineTime() { return FrameStartTime() + SpectrumProcessor().Cycles; }

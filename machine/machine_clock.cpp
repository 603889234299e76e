#include "machine_clock.h"

#include "machine.h"
#include "spectrum_bus.h"

namespace {

uint64_t FramesRun = 0;
bool ManualTiming = false;

}  // namespace

// The one place that chooses the processor's path: the machine's own bus
// while its memory hooks are in place, the general core otherwise.
void RunSpectrumFrame() {
  TZ80Context& c = SpectrumProcessor();
  c.ManualTiming = ManualTiming;
  if (RunsOnSpectrumBus(c)) RunFrameOnSpectrumBus(SpectrumContextNumber);
  else Z80RunFrame(SpectrumContextNumber);
  ++FramesRun;
}

uint64_t FrameStartTime() { return FramesRun * SpectrumFrameLength; }

uint64_t MachineTime() { return FrameStartTime() + SpectrumProcessor().Cycles; }

void SetManualTiming(bool manual) { ManualTiming = manual; }

bool ManualTimingChosen() { return ManualTiming; }

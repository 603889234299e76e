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

uint64_t FrameStartTime() { return FramesRun * SpectrumFrameLength; }

uint64_t MachineTime() { return FrameStartTime() + (InFrame ? SpectrumProcessor().Cycles : 0); }

void SetManualTiming(bool manual) { ManualTiming = manual; }

bool ManualTimingChosen() { return ManualTiming; }

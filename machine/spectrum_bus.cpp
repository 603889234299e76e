// Every handler of the core compiled for the machine's bus.
#include "spectrum_bus.h"

#include "z80_frame.h"

void RunFrameOnSpectrumBus(uint16_t n) { Z80RunFrameOn<TSpectrumBus>(n); }

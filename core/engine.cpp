// The contexts and the general core's frame loop.
#include "z80_frame.h"

TZ80Context Z80Contexts[Z80ContextCount];

void Z80RunFrame(uint16_t n) { Z80RunFrameOn<THookBus>(n); }

bool Z80StepInstruction(uint16_t n) { return Z80StepInstructionOn<THookBus>(n); }

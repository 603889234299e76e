// The machine's running time in T-states of its 3.5 MHz clock: whole frames run
// so far plus the current frame's Cycles. Devices that live in time (the tape,
// the loudspeaker, the border) all read this one clock.
#pragma once

#include <cstdint>

// Runs one frame of the Spectrum's processor and counts it on the clock.
void RunSpectrumFrame();

// Runs one instruction of the Spectrum's processor; when it ends the frame
// (as RunSpectrumFrame's last instruction would), counts the frame and
// returns true. Steps run the same frames as RunSpectrumFrame, one
// instruction at a time, for watching a program as it goes.
bool StepSpectrumInstruction();

// T-states since the program started: frames counted by RunSpectrumFrame times
// the frame length, plus the Cycles of the frame in progress. It never goes
// back, across a reset or a snapshot load included.
uint64_t MachineTime();

// T-state time at which the frame in progress started.
uint64_t FrameStartTime();

// The machine's running time in T-states of its 3.5 MHz clock: whole frames run
// so far plus the current frame's Cycles. Devices that live in time (the tape,
// the loudspeaker, the border) all read this one clock.
#pragma once

#include <cstdint>

// Runs one frame of the Spectrum's processor and counts it on the clock.
void RunSpectrumFrame();

// Runs the frame as RunSpectrumFrame does, but one instruction at a time,
// stopping before the instruction at the address: true when it got there, with
// the frame unfinished (the next call goes on with it), false when the frame
// ended first. For watching a program run; it costs a run that never calls it
// nothing.
bool RunSpectrumFrameUntil(uint16_t address);

// The processor's timing: false (the default) counts the machine's own
// T-state figures, true the Zilog manual's, with which sound keeps its pitch,
// tape loaders their speed and unpaced programs the speed of a real Spectrum.
// The choice takes effect from the next frame on and holds across resets and
// snapshot loads; a saved snapshot does not record it.
void SetManualTiming(bool manual);
bool ManualTimingChosen();

// T-states since the program started: frames counted by RunSpectrumFrame times
// the frame length, plus the Cycles of the frame in progress. It never goes
// back, across a reset or a snapshot load included.
uint64_t MachineTime();

// T-state time at which the frame in progress started.
uint64_t FrameStartTime();

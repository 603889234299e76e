// The headless Spectrum on Debian's opense-basic firmware, driven the way a
// user would drive it: booted to its prompt, and a BASIC loop typed in at the
// keyboard and run. Both states are prepared once and restored for every run.
#pragma once

#include <array>
#include <cstdint>

#include "headless_platform.h"
#include "z80.h"

// Everything a frame depends on: the address space and the processor.
struct TSpectrumState {
  std::array<uint8_t, 65536> Memory;
  TZ80Context Processor;
};

// The firmware at its prompt, and the BASIC loop running. The first call boots
// the machine; raises EInOutError when the firmware cannot be read.
const TSpectrumState& SpectrumAtPrompt();
const TSpectrumState& SpectrumRunningBasic();

void RestoreSpectrum(const TSpectrumState& state);

// The window system the machine runs on: the keys held down are the ones the
// frame hook finds down.
THeadlessPlatform& SpectrumHost();

// Runs the machine's own run loop for this many frames.
void RunSpectrumFrames(int frames);

// The byte the BASIC loop pokes with its counter: it changes every few frames
// while the loop runs.
uint8_t BasicLoopCounter();

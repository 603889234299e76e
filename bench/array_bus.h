// Processor context 1 over a plain 64 KiB array that ignores the ports: the
// core's own cost with a trivial machine, as a bus type for the core compiled
// for it (TArrayBus) and as hooks for the general core.
#pragma once

#include <array>
#include <cstdint>

#include "z80.h"

extern std::array<uint8_t, 65536> ArrayMemory;

struct TArrayBus {
  static uint8_t Read(TZ80Context&, uint16_t address) { return ArrayMemory[address]; }
  static void Write(TZ80Context&, uint16_t address, uint8_t value) { ArrayMemory[address] = value; }
  static uint8_t In(TZ80Context&, uint16_t) { return 0xFF; }
  static void Out(TZ80Context&, uint16_t, uint8_t) {}
};

// Clears context 1 and gives it the array's hooks, every read through the read
// hook as on the Spectrum, PC 0 and the given frame length.
TZ80Context& PrepareArrayContext(uint32_t frameLength);

// One frame of context 1 on TArrayBus.
void RunArrayFrame();

// Processor context 1 over a plain 64 KiB array, with hooks that read and write
// the array and ignore the ports: the core's own cost with a trivial machine.
#pragma once

#include <array>
#include <cstdint>

#include "z80.h"

extern std::array<uint8_t, 65536> ArrayMemory;

// Clears context 1 and gives it the array's hooks, every read through the read
// hook as on the Spectrum, PC 0 and the given frame length.
TZ80Context& PrepareArrayContext(uint32_t frameLength);

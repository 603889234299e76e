// The firmware's tape loader, LD-BYTES at 0x0556, done at once for a whole
// standard block instead of edge by edge.
#pragma once

#include <cstdint>
#include <vector>

#include "z80.h"

inline constexpr uint16_t FirmwareLoaderEntry = 0x0556;

// Whether the ROM in memory holds the loader at its entry: the 48K ROM and the
// free firmware both do, with its first four instructions in different orders.
bool RomHasFirmwareLoader(const uint8_t* memory);

// Loads the block (flag byte, data, checksum) as the routine would for the
// processor at its entry: A the flag byte wanted, carry set to load or clear
// to verify, DE the length, IX the address. Leaves IX, DE, HL, A, the flags
// and the interrupt state as the routine leaves them on its way out, success
// or failure; the caller then returns from the routine.
void LoadLikeFirmware(TZ80Context& c, const std::vector<uint8_t>& block);

// The 48K .sna snapshot loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine.h"

// A 48K .sna file: a 27-byte register header, then the RAM from 0x4000 up.
inline constexpr std::size_t SnapshotHeaderSize = 27;
inline constexpr std::size_t SnapshotFileSize = SnapshotHeaderSize + (MachineMemorySize - RamStart);

// Asks for a file and loads it into the running machine; raises EInOutError.
void LoadSnapshot();
// Loads the named file into the running machine; raises EInOutError.
void LoadSnapshotFile(const std::string& path);
uint8_t ReadSnaByte();
uint16_t ReadSnaWord();

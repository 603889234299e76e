// The 48K .sna snapshot: its layout, its decoder, and the loader the window's
// File menu runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine.h"
#include "snapshot_state.h"

// A 48K .sna file: a 27-byte register header, then the RAM from 0x4000 up.
inline constexpr std::size_t SnapshotHeaderSize = 27;
inline constexpr std::size_t SnapshotFileSize = SnapshotHeaderSize + (MachineMemorySize - RamStart);

// The lengths of the 128K .sna formats (the 48K layout, then the paging
// state and the other RAM banks, with one bank twice or not), which hold no
// 48K snapshot: loaded as one, they would run a program that is not there.
inline constexpr std::size_t Snapshot128KFileSizes[] = {131103, 147487};
// As much of a file as tells a 48K .sna from a 128K one.
inline constexpr std::size_t SnapshotReadLimit = 147487 + 1;

// The snapshot in the file's first SnapshotFileSize bytes; anything after them
// is never read. A shorter file raises EInOutError "Read beyond end of file";
// a file of a 128K length ESnapshotError "a 128K Spectrum snapshot; only 48K
// snapshots load". The file is the whole file, or at least its first
// SnapshotReadLimit bytes.
TSnapshotState DecodeSnaSnapshot(const std::vector<uint8_t>& file);

// Reads the file's snapshot; raises EInOutError naming the file.
TSnapshotState ReadSnaFile(const std::string& path);

// Asks for a file and loads it into the running machine: nothing changes when
// the question is cancelled or the file cannot be read whole (EInOutError).
void LoadSnapshot();

// The .z80 snapshot loader, for 48K snapshots of versions 1, 2 and 3.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "snapshot_state.h"

// A .z80 file that holds no 48K snapshot this machine can run; what() says
// why in plain words ("a 128K Spectrum snapshot", "memory page 5 is missing").
class EZ80SnapshotError : public ESnapshotError {
 public:
  using ESnapshotError::ESnapshotError;
};

// Decodes a whole .z80 file; raises EZ80SnapshotError.
TSnapshotState DecodeZ80Snapshot(const std::vector<uint8_t>& file);

// Reads and decodes the file: EInOutError for the file's errors,
// EZ80SnapshotError for what it holds.
TSnapshotState ReadZ80File(const std::string& path);

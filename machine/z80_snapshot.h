// The .z80 snapshot loader, for 48K snapshots of versions 1, 2 and 3.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "z80.h"

// A .z80 file that holds no 48K snapshot this machine can run; what() says
// why in plain words ("a 128K Spectrum snapshot", "memory page 5 is missing").
class EZ80SnapshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Everything a 48K .z80 snapshot gives the machine.
struct TZ80Snapshot {
  uint8_t A, F, B, C, D, E, H, L;
  uint16_t AltAF, AltBC, AltDE, AltHL;
  uint16_t IX, IY, PC, SP;
  uint8_t I, R;
  uint8_t IFF1, IFF2;
  uint16_t IntMode;  // the core's code
  uint8_t Border;
  std::vector<uint8_t> Ram;  // 0x4000-0xFFFF
};

// Decodes a whole .z80 file; raises EZ80SnapshotError.
TZ80Snapshot DecodeZ80Snapshot(const std::vector<uint8_t>& file);

// Loads a 48K .z80 file into the running machine and returns its border
// colour. The whole file is read and decoded before anything is applied, so a
// failure (EInOutError or EZ80SnapshotError) leaves the machine as it was.
uint8_t LoadZ80Snapshot(const std::string& path);

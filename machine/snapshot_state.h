// A snapshot decoded: what any snapshot file gives the machine, and the one
// step that puts it into the running machine. Every loader decodes a whole
// file first, so that a file it refuses leaves the machine as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A snapshot file that holds no 48K snapshot this machine can run; what()
// says why in plain words ("a 128K Spectrum snapshot; only 48K snapshots load").
class ESnapshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TSnapshotState {
  uint8_t A, F, B, C, D, E, H, L;
  uint16_t AltAF, AltBC, AltDE, AltHL;
  uint16_t IX, IY, SP;
  // No value: PC is the word on top of the loaded stack, popped once the RAM
  // is in place (the .sna way).
  std::optional<uint16_t> PC;
  uint8_t I, R;
  uint8_t IFF1, IFF2;
  uint16_t IntMode;  // the core's code
  uint8_t Border;    // 0-7
  std::vector<uint8_t> Ram;  // 0x4000-0xFFFF
};

// Puts the snapshot into context 1 and the RAM (through SpectrumWrite, so the
// ROM is never written), pops PC when the snapshot has none, and sets the
// machine's border. Every other field of the context keeps its value, except
// Halted: a HALT of the program being replaced must not make the loaded
// program's first interrupt skip a byte.
void ApplySnapshot(const TSnapshotState& snapshot);

enum class TSnapshotFormat { Sna, Z80 };

// The format a file's name stands for, by its extension in any case (".sna",
// ".z80"); no value for any other name.
std::optional<TSnapshotFormat> SnapshotFormatOfName(const std::string& path);

// Reads and decodes a whole snapshot file; raises EInOutError for the file's
// errors (a .sna that ends early is "Read beyond end of file") and
// ESnapshotError for a file that holds no 48K snapshot.
TSnapshotState ReadSnapshotFile(const std::string& path, TSnapshotFormat format);

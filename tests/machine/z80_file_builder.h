// .z80 files written in the test from the same state as a .sna built by
// TSnapshot: versions 1, 2 and 3, compressed or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "snapshot_builder.h"

struct TZ80FileOptions {
  int Version = 1;          // 1, 2 or 3
  bool Compressed = false;
  uint16_t ExtraHeader = 0;  // the additional header's length: 23 for version 2, 54 or 55 for 3
  uint8_t Hardware = 0;      // 0: a 48K Spectrum
};

// Packs bytes the .z80 way: runs of five or more equal bytes, and of two or
// more ED bytes, become ED ED count value; the byte after a single ED is
// never taken into a run.
inline std::vector<uint8_t> PackZ80(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> packed;
  std::size_t i = 0;
  while (i < size) {
    std::size_t run = 1;
    while (i + run < size && run < 255 && data[i + run] == data[i]) ++run;
    if (run >= 5 || (data[i] == 0xED && run >= 2)) {
      packed.insert(packed.end(), {0xED, 0xED, uint8_t(run), data[i]});
      i += run;
    } else if (data[i] == 0xED) {
      packed.push_back(0xED);
      if (i + 1 < size) packed.push_back(data[i + 1]);
      i += 2;
    } else {
      packed.push_back(data[i++]);
    }
  }
  return packed;
}

// The .z80 file of the machine state that the snapshot describes: PC is the
// word on top of the .sna's stack, and SP is two above it.
inline std::vector<uint8_t> Z80File(const TSnapshot& s, const TZ80FileOptions& options) {
  const uint16_t pc = uint16_t(s.Ram[s.SP - 0x4000] | s.Ram[uint16_t(s.SP + 1) - 0x4000] << 8);
  const uint16_t sp = uint16_t(s.SP + 2);
  std::vector<uint8_t> file;
  auto word = [&](uint16_t value) {
    file.push_back(uint8_t(value));
    file.push_back(uint8_t(value >> 8));
  };
  const bool v1 = options.Version == 1;
  file.push_back(s.A);
  file.push_back(s.F);
  word(s.BC), word(s.HL);
  word(v1 ? pc : 0);
  word(sp);
  file.push_back(s.I);
  file.push_back(s.R & 0x7F);
  file.push_back(uint8_t((s.R >> 7) | (s.Border & 7) << 1 | (v1 && options.Compressed ? 0x20 : 0)));
  word(s.DE), word(s.AltBC), word(s.AltDE), word(s.AltHL);
  file.push_back(uint8_t(s.AltAF >> 8));
  file.push_back(uint8_t(s.AltAF));
  word(s.IY), word(s.IX);
  const uint8_t iff = (s.Interrupt & 0x04) ? 1 : 0;
  file.push_back(iff), file.push_back(iff);
  file.push_back(s.Mode);

  if (v1) {
    if (options.Compressed) {
      const std::vector<uint8_t> packed = PackZ80(s.Ram.data(), s.Ram.size());
      file.insert(file.end(), packed.begin(), packed.end());
      file.insert(file.end(), {0x00, 0xED, 0xED, 0x00});
    } else {
      file.insert(file.end(), s.Ram.begin(), s.Ram.end());
    }
    return file;
  }
  const uint16_t extra = options.ExtraHeader ? options.ExtraHeader : (options.Version == 2 ? 23 : 54);
  word(extra);
  const std::size_t extraStart = file.size();
  file.resize(extraStart + extra, 0);
  file[extraStart] = uint8_t(pc);
  file[extraStart + 1] = uint8_t(pc >> 8);
  file[extraStart + 2] = options.Hardware;
  // Pages in the order 4, 5, 8, as files usually have them.
  for (const auto& [page, address] : {std::pair<uint8_t, uint16_t>{4, 0x8000}, {5, 0xC000}, {8, 0x4000}}) {
    const uint8_t* data = s.Ram.data() + (address - 0x4000);
    if (options.Compressed) {
      const std::vector<uint8_t> packed = PackZ80(data, 0x4000);
      word(uint16_t(packed.size()));
      file.push_back(page);
      file.insert(file.end(), packed.begin(), packed.end());
    } else {
      word(0xFFFF);
      file.push_back(page);
      file.insert(file.end(), data, data + 0x4000);
    }
  }
  return file;
}

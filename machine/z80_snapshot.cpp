#include "z80_snapshot.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "binary_file.h"
#include "machine.h"

namespace {

constexpr std::size_t Version1HeaderSize = 30;
constexpr std::size_t RamSize = MachineMemorySize - RamStart;
constexpr std::size_t PageSize = 0x4000;
// Far more than any 48K file holds (its headers and six blocks of the largest
// length the 16-bit field allows come to under 400 KiB). Nothing past it is
// read, so any file is read in bounded time and memory.
constexpr std::size_t LargestFileSize = 1 << 20;
constexpr uint16_t UncompressedBlock = 0xFFFF;
constexpr uint8_t Marker = 0xED;

std::string Decimal(unsigned value) { return std::to_string(value); }

uint16_t Word(const std::vector<uint8_t>& file, std::size_t offset) {
  return uint16_t(file[offset] | file[offset + 1] << 8);
}

// Unpacks the ED ED count value runs of a .z80 memory block from
// input[from, to) into output, which it must fill exactly. Returns the input
// position where unpacking stopped: `to`, or earlier when stopAtFull is set and
// the output is full.
std::size_t Unpack(const std::vector<uint8_t>& input, std::size_t from, std::size_t to, uint8_t* output,
                   std::size_t outputSize, bool stopAtFull, const std::string& what) {
  std::size_t in = from;
  std::size_t out = 0;
  while (in < to && !(stopAtFull && out == outputSize)) {
    if (input[in] == Marker && in + 1 < to && input[in + 1] == Marker) {
      if (in + 3 >= to) throw EZ80SnapshotError(what + " ends inside a run of repeated bytes");
      const std::size_t count = input[in + 2];
      if (count > outputSize - out) throw EZ80SnapshotError(what + " unpacks to more than " + Decimal(unsigned(outputSize)) + " bytes");
      for (std::size_t i = 0; i < count; ++i) output[out++] = input[in + 3];
      in += 4;
    } else {
      if (out == outputSize) throw EZ80SnapshotError(what + " unpacks to more than " + Decimal(unsigned(outputSize)) + " bytes");
      output[out++] = input[in++];
    }
  }
  if (out != outputSize) {
    throw EZ80SnapshotError(what + " ends early: it unpacks to " + Decimal(unsigned(out)) + " bytes instead of " +
                            Decimal(unsigned(outputSize)));
  }
  return in;
}

void ReadVersion1Memory(const std::vector<uint8_t>& file, bool compressed, TSnapshotState& snapshot) {
  if (!compressed) {
    if (file.size() < Version1HeaderSize + RamSize) {
      throw EZ80SnapshotError("the memory ends early: " + Decimal(unsigned(file.size() - Version1HeaderSize)) +
                              " bytes instead of " + Decimal(unsigned(RamSize)));
    }
    snapshot.Ram.assign(file.begin() + Version1HeaderSize, file.begin() + Version1HeaderSize + RamSize);
    return;
  }
  // The end marker 00 ED ED 00 that follows is not needed to find the end,
  // but it is not memory either: a file that ends in it early is short.
  constexpr uint8_t EndMarker[] = {0x00, Marker, Marker, 0x00};
  std::size_t end = file.size();
  if (end >= Version1HeaderSize + sizeof EndMarker && std::equal(std::begin(EndMarker), std::end(EndMarker), file.end() - 4)) {
    end -= sizeof EndMarker;
  }
  Unpack(file, Version1HeaderSize, end, snapshot.Ram.data(), RamSize, true, "the compressed memory");
}

// The machine a version 2 or 3 file was saved on, by its hardware byte; null
// for the 48K machines this one runs.
const char* UnsupportedHardware(int version, uint8_t hardware) {
  const bool v3 = version == 3;
  switch (hardware) {
    case 0:
    case 1:
      return nullptr;
    case 2:
      return "a SamRam Spectrum snapshot";
    case 3:
      return v3 ? nullptr : "a 128K Spectrum snapshot";
    case 4:
      return v3 ? "a 128K Spectrum snapshot" : "a 128K Spectrum with Interface 1 snapshot";
    case 5:
      return v3 ? "a 128K Spectrum with Interface 1 snapshot" : "a snapshot of unknown hardware (type 5)";
    case 6:
      return v3 ? "a 128K Spectrum with M.G.T. snapshot" : "a snapshot of unknown hardware (type 6)";
    case 7:
    case 8:
      return "a Spectrum +3 snapshot";
    case 9:
      return "a Pentagon 128 snapshot";
    case 10:
      return "a Scorpion 256 snapshot";
    case 11:
      return "a Didaktik-Kompakt snapshot";
    case 12:
      return "a Spectrum +2 snapshot";
    case 13:
      return "a Spectrum +2A snapshot";
    case 14:
      return "a Timex TC2048 snapshot";
    case 15:
      return "a Timex TC2068 snapshot";
    case 128:
      return "a Timex TS2068 snapshot";
    default:
      return nullptr;
  }
}

void CheckHardware(const std::vector<uint8_t>& file, int version) {
  const uint8_t hardware = file[34];
  if (const char* machine = UnsupportedHardware(version, hardware)) {
    throw EZ80SnapshotError(std::string(machine) + "; only 48K snapshots load");
  }
  const bool known48K = hardware == 0 || hardware == 1 || (version == 3 && hardware == 3);
  if (!known48K) throw EZ80SnapshotError("a snapshot of unknown hardware (type " + Decimal(hardware) + ")");
  if (file[37] & 0x80) throw EZ80SnapshotError("a 16K Spectrum snapshot; only 48K snapshots load");
  if (hardware == 1 && file[36] == 0xFF) throw EZ80SnapshotError("saved with the Interface 1 ROM paged in");
  if (version == 3) {
    if (hardware == 3 && file[59] == 0xFF) throw EZ80SnapshotError("saved with the M.G.T. ROM paged in");
    if (file[60] == 0xFF) throw EZ80SnapshotError("saved with the Multiface ROM paged in");
    if (file[61] == 0xFF || file[62] == 0xFF) throw EZ80SnapshotError("saved with RAM in place of the ROM");
  }
}

// Where a 48K page goes in the address space; 0 for the ROM pages, which are
// skipped (the machine runs its own ROM); no value for a page it does not have.
std::optional<uint16_t> PageAddress(uint8_t page) {
  switch (page) {
    case 0:
    case 1:
    case 2:
      return 0;
    case 4:
      return 0x8000;
    case 5:
      return 0xC000;
    case 8:
      return 0x4000;
    default:
      return std::nullopt;
  }
}

void ReadMemoryBlocks(const std::vector<uint8_t>& file, std::size_t position, TSnapshotState& snapshot) {
  std::array<bool, 3> loaded{};  // pages 8, 4, 5 by address: 0x4000, 0x8000, 0xC000
  while (position < file.size()) {
    // Once the three pages are in, what follows is a block of a ROM page or
    // bytes that belong to none.
    const bool allLoaded = std::all_of(loaded.begin(), loaded.end(), [](bool page) { return page; });
    const std::size_t left = file.size() - position;
    const std::string trailing = Decimal(unsigned(left)) + " trailing bytes after the memory pages";
    if (left < 3) throw EZ80SnapshotError(allLoaded ? trailing : "the file ends inside a memory block's header");
    const uint16_t length = Word(file, position);
    const uint8_t page = file[position + 2];
    position += 3;
    const std::string what = "memory page " + Decimal(page);
    const std::optional<uint16_t> address = PageAddress(page);
    const std::size_t stored = length == UncompressedBlock ? PageSize : length;
    if (allLoaded && (!address || file.size() - position < stored)) throw EZ80SnapshotError(trailing);
    if (!address) throw EZ80SnapshotError(what + ", which a 48K Spectrum does not have");
    if (file.size() - position < stored) throw EZ80SnapshotError(what + " ends early");
    if (*address != 0) {
      const std::size_t slot = (*address - RamStart) / PageSize;
      if (loaded[slot]) throw EZ80SnapshotError(what + " appears twice");
      loaded[slot] = true;
      uint8_t* target = snapshot.Ram.data() + (*address - RamStart);
      if (length == UncompressedBlock) {
        std::copy(file.begin() + std::ptrdiff_t(position), file.begin() + std::ptrdiff_t(position + PageSize), target);
      } else {
        Unpack(file, position, position + stored, target, PageSize, false, what);
      }
    }
    position += stored;
  }
  constexpr uint8_t PageAt[3] = {8, 4, 5};
  for (std::size_t slot = 0; slot < loaded.size(); ++slot) {
    if (!loaded[slot]) throw EZ80SnapshotError("memory page " + Decimal(PageAt[slot]) + " is missing");
  }
}

}  // namespace

TSnapshotState DecodeZ80Snapshot(const std::vector<uint8_t>& file) {
  if (file.size() < Version1HeaderSize) {
    throw EZ80SnapshotError("too short for a .z80 snapshot: " + Decimal(unsigned(file.size())) + " bytes, the header alone is " +
                            Decimal(unsigned(Version1HeaderSize)));
  }
  TSnapshotState s{};
  s.Ram.resize(RamSize);
  s.A = file[0];
  s.F = file[1];
  s.C = file[2];
  s.B = file[3];
  s.L = file[4];
  s.H = file[5];
  s.SP = Word(file, 8);
  s.I = file[10];
  // A flags byte of 255 stands for 1, as in the oldest files.
  const uint8_t flags = file[12] == 0xFF ? 1 : file[12];
  s.R = uint8_t((file[11] & 0x7F) | (flags & 1) << 7);
  s.Border = (flags >> 1) & 7;
  s.E = file[13];
  s.D = file[14];
  s.AltBC = Word(file, 15);
  s.AltDE = Word(file, 17);
  s.AltHL = Word(file, 19);
  s.AltAF = uint16_t(file[21] << 8 | file[22]);
  s.IY = Word(file, 23);
  s.IX = Word(file, 25);
  s.IFF1 = file[27] != 0;
  s.IFF2 = file[28] != 0;
  constexpr uint16_t Modes[3] = {IntMode0, IntMode1, IntMode2};
  const int mode = file[29] & 3;
  if (mode == 3) throw EZ80SnapshotError("interrupt mode 3, which the Z80 does not have");
  s.IntMode = Modes[mode];

  // Version 1 holds PC here; later versions write 0 and hold it in their
  // additional header.
  s.PC = Word(file, 6);
  if (*s.PC != 0) {
    if (flags & 0x10) throw EZ80SnapshotError("saved with the SamRam ROM switched in");
    ReadVersion1Memory(file, (flags & 0x20) != 0, s);
    return s;
  }

  if (file.size() < Version1HeaderSize + 2) throw EZ80SnapshotError("the file ends inside its header");
  const uint16_t extra = Word(file, Version1HeaderSize);
  int version = 0;
  if (extra == 23) version = 2;
  if (extra == 54 || extra == 55) version = 3;
  if (version == 0) {
    throw EZ80SnapshotError("an additional header of " + Decimal(extra) + " bytes, which no .z80 version has");
  }
  const std::size_t headerEnd = Version1HeaderSize + 2 + extra;
  if (file.size() < headerEnd) throw EZ80SnapshotError("the file ends inside its header");
  s.PC = Word(file, 32);
  CheckHardware(file, version);
  ReadMemoryBlocks(file, headerEnd, s);
  return s;
}

TSnapshotState ReadZ80File(const std::string& path) {
  std::vector<uint8_t> file(LargestFileSize + 1);
  {
    TBinaryFile input(path);
    file.resize(input.ReadBlock(file.data(), file.size()));
    input.Close();
  }
  if (file.size() > LargestFileSize) throw EZ80SnapshotError("too large for a 48K .z80 snapshot");
  return DecodeZ80Snapshot(file);
}

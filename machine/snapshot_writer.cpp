/*
 * Builds the .sna image in one byte vector: registers in file order, words low byte first, then a
 * copy of the RAM, with PC patched in last.
 */
#include "snapshot_writer.h"

#include <cstdio>

#include "machine.h"
#include "snapshot.h"

std::vector<uint8_t> SnapshotOfMachine(uint8_t border) {
  const TZ80Context& c = SpectrumProcessor();
  // Wraps at 16 bits: SP 0 gives 0xFFFE and passes; SP 1 gives 0xFFFF, whose second byte would
  // fall at address 0, so it is refused.
  const uint16_t sp = uint16_t(c.SP - 2);
  if (sp < RamStart || uint16_t(sp + 1) < RamStart) {
    char message[96];
    std::snprintf(message, sizeof message, "the stack pointer 0x%04X leaves no RAM below it to hold PC", c.SP);
    throw ESnapshotWriteError(message);
  }

  std::vector<uint8_t> bytes;
  bytes.reserve(SnapshotFileSize);
  auto word = [&](uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
  };
  bytes.push_back(c.I);
  word(c.AltHL), word(c.AltDE), word(c.AltBC), word(c.AltAF);
  word(c.HL()), word(c.DE()), word(c.BC()), word(c.IY), word(c.IX);
  bytes.push_back(uint8_t(c.IFF2 ? 0x04 : 0x00));
  bytes.push_back(c.R);
  bytes.push_back(c.F);
  bytes.push_back(c.A);
  word(sp);
  bytes.push_back(ZilogInterruptMode(c.IntMode));
  bytes.push_back(uint8_t(border & 7));
  bytes.insert(bytes.end(), MachineMemory + RamStart, MachineMemory + MachineMemorySize);
  // These offsets exist only once the RAM has been appended.
  bytes[SnapshotHeaderSize + (sp - RamStart)] = uint8_t(c.PC);
  bytes[SnapshotHeaderSize + (uint16_t(sp + 1) - RamStart)] = uint8_t(c.PC >> 8);
  return bytes;
}

/*
 * Puts a decoded snapshot into the machine and tells a file's format from its extension.
 * ApplySnapshot copies the registers, then the RAM, and only then settles PC, because a snapshot
 * without one has it on the stack in that RAM.
 */
#include "snapshot_state.h"

#include "border.h"
#include "file_name.h"
#include "machine.h"
#include "snapshot.h"
#include "z80_snapshot.h"

void ApplySnapshot(const TSnapshotState& s) {
  TZ80Context& c = SpectrumProcessor();
  c.A = s.A, c.F = s.F, c.B = s.B, c.C = s.C, c.D = s.D, c.E = s.E, c.H = s.H, c.L = s.L;
  c.AltAF = s.AltAF, c.AltBC = s.AltBC, c.AltDE = s.AltDE, c.AltHL = s.AltHL;
  c.IX = s.IX, c.IY = s.IY, c.SP = s.SP;
  c.I = s.I, c.R = s.R;
  c.IFF1 = s.IFF1, c.IFF2 = s.IFF2;
  c.IntMode = s.IntMode;
  for (std::size_t i = 0; i < s.Ram.size(); ++i) SpectrumWrite(s.Ram[i], uint16_t(RamStart + i));
  if (s.PC) {
    c.PC = *s.PC;
  } else {
    // Pops PC, low byte first: with SP at 0x8000 and the bytes 0x34, 0x12 there, PC becomes 0x1234
    // and SP 0x8002.
    const uint8_t low = SpectrumRead(c.SP);
    const uint8_t high = SpectrumRead(uint16_t(c.SP + 1));
    c.PC = uint16_t(high << 8 | low);
    c.SP = uint16_t(c.SP + 2);
  }
  c.Halted = 0;
  SetBorderColour(s.Border);
}

std::optional<TSnapshotFormat> SnapshotFormatOfName(const std::string& path) {
  const std::string extension = LowerCaseExtension(path);
  if (extension == ".sna") return TSnapshotFormat::Sna;
  if (extension == ".z80") return TSnapshotFormat::Z80;
  return std::nullopt;
}

TSnapshotState ReadSnapshotFile(const std::string& path, TSnapshotFormat format) {
  return format == TSnapshotFormat::Z80 ? ReadZ80File(path) : ReadSnaFile(path);
}

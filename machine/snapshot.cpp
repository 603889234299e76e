#include "snapshot.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "binary_file.h"
#include "io_error.h"
#include "machine.h"

namespace {

// The snapshot being loaded. A load applies nothing until the whole snapshot
// is here, so a short file leaves the running machine exactly as it was.
std::array<uint8_t, SnapshotFileSize> SnapshotBytes;
std::size_t SnapshotLength = 0;
std::size_t SnapshotPosition = 0;

void ReadSnapshotFile(const std::string& path) {
  SnapshotLength = 0;
  SnapshotPosition = 0;
  TBinaryFile file(path);
  // Anything after the 48K snapshot is never read.
  file.ReadExactly(SnapshotBytes.data(), SnapshotFileSize);
  file.Close();
  SnapshotLength = SnapshotFileSize;
}

void ApplySnapshot() {
  TZ80Context& c = SpectrumProcessor();
  c.I = ReadSnaByte();
  c.AltHL = ReadSnaWord();
  c.AltDE = ReadSnaWord();
  c.AltBC = ReadSnaWord();
  c.AltAF = ReadSnaWord();
  c.SetHL(ReadSnaWord());
  c.SetDE(ReadSnaWord());
  c.SetBC(ReadSnaWord());
  c.IY = ReadSnaWord();
  c.IX = ReadSnaWord();
  c.IFF1 = (ReadSnaByte() >> 2) & 1;  // bit 2 holds IFF2
  c.IFF2 = c.IFF1;
  c.R = ReadSnaByte();
  c.F = ReadSnaByte();
  c.A = ReadSnaByte();
  c.SP = ReadSnaWord();
  // The file counts modes 0, 1, 2; the core's codes for IM 1 and IM 2 are 2
  // and 3. A byte of 255 becomes 256, which the core serves as IM 0.
  const uint8_t mode = ReadSnaByte();
  c.IntMode = mode == 0 ? IntMode0 : uint16_t(mode + 1);
  ReadSnaByte();  // the border colour: there is no border to show

  for (uint32_t address = RamStart; address < MachineMemorySize; ++address) {
    SpectrumWrite(ReadSnaByte(), uint16_t(address));
  }

  const uint8_t low = SpectrumRead(c.SP);
  const uint8_t high = SpectrumRead(uint16_t(c.SP + 1));
  c.PC = uint16_t(high << 8 | low);
  c.SP = uint16_t(c.SP + 2);
  // A HALT of the program being replaced must not make the loaded program's
  // first interrupt skip a byte.
  c.Halted = 0;
}

}  // namespace

void LoadSnapshot() {
  const std::optional<std::string> path = Platform().AskSnapshotFile();
  if (path) LoadSnapshotFile(*path);
}

void LoadSnapshotFile(const std::string& path) {
  ReadSnapshotFile(path);
  ApplySnapshot();
}

uint8_t ReadSnaByte() {
  if (SnapshotPosition >= SnapshotLength) throw EInOutError(IoErrorCode::ReadBeyondEnd);
  return SnapshotBytes[SnapshotPosition++];
}

uint16_t ReadSnaWord() {
  const uint8_t low = ReadSnaByte();
  return uint16_t(ReadSnaByte() << 8 | low);
}

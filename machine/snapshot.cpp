/*
 * Turns a .sna file into a TSnapshotState. LoadSnapshot asks for a path, ReadSnaFile reads a
 * bounded part of the file, and DecodeSnaSnapshot checks its length and unpacks the header. The
 * reader moves on with each call, so the fields must be read in file order. ApplySnapshot runs
 * only once decoding has succeeded, so a failed load leaves the machine as it was.
 */
#include "snapshot.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "binary_file.h"
#include "io_error.h"

namespace {

// The header's fields in file order, words low byte first.
class THeaderReader {
 public:
  explicit THeaderReader(const std::vector<uint8_t>& file) : File(file) {}
  uint8_t Byte() { return File[Position++]; }
  uint16_t Word() {
    // Read in a statement of its own, because the operands of | have no fixed order of evaluation.
    const uint8_t low = Byte();
    return uint16_t(Byte() << 8 | low);
  }

 private:
  const std::vector<uint8_t>& File;
  std::size_t Position = 0;
};

}  // namespace

TSnapshotState DecodeSnaSnapshot(const std::vector<uint8_t>& file) {
  // Must come before the header is read: THeaderReader checks no bounds.
  if (file.size() < SnapshotFileSize) throw EInOutError(IoErrorCode::ReadBeyondEnd);
  if (std::find(std::begin(Snapshot128KFileSizes), std::end(Snapshot128KFileSizes), file.size()) != std::end(Snapshot128KFileSizes)) {
    throw ESnapshotError("a 128K Spectrum snapshot; only 48K snapshots load");
  }
  THeaderReader header(file);
  TSnapshotState s{};
  s.I = header.Byte();
  s.AltHL = header.Word();
  s.AltDE = header.Word();
  s.AltBC = header.Word();
  s.AltAF = header.Word();
  s.L = header.Byte(), s.H = header.Byte();
  s.E = header.Byte(), s.D = header.Byte();
  s.C = header.Byte(), s.B = header.Byte();
  s.IY = header.Word();
  s.IX = header.Word();
  s.IFF1 = (header.Byte() >> 2) & 1;  // bit 2 holds IFF2
  s.IFF2 = s.IFF1;
  s.R = header.Byte();
  s.F = header.Byte();
  s.A = header.Byte();
  s.SP = header.Word();
  // The file counts modes 0, 1, 2; the core's codes for IM 1 and IM 2 are 2
  // and 3. A byte of 255 becomes 256, which the core serves as IM 0.
  const uint8_t mode = header.Byte();
  s.IntMode = mode == 0 ? IntMode0 : uint16_t(mode + 1);
  s.Border = header.Byte() & 7;
  s.Ram.assign(file.begin() + SnapshotHeaderSize, file.begin() + SnapshotFileSize);
  return s;
}

TSnapshotState ReadSnaFile(const std::string& path) {
  // The limit is one byte more than the larger 128K size, so a longer file is not taken for one of
  // exactly that length.
  std::vector<uint8_t> file(SnapshotReadLimit);
  TBinaryFile input(path);
  file.resize(input.ReadBlock(file.data(), file.size()));
  input.Close();
  // Checked here as well as in the decoder, which does not know the path to name.
  if (file.size() < SnapshotFileSize) throw EInOutError(IoErrorCode::ReadBeyondEnd).OnFile(path);
  return DecodeSnaSnapshot(file);
}

void LoadSnapshot() {
  const std::optional<std::string> path = Platform().AskSnapshotFile();
  if (!path) return;
  ApplySnapshot(ReadSnaFile(*path));
}

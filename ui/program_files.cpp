/*
 * Sorts a file into a program kind by its first bytes and its name, then applies it to the machine
 * as a snapshot or passes its path to the caller's tape loader. LoadProgramFile reads the head,
 * ProgramKindOf weighs tape signature, header marks and extension, and the switch acts on the
 * answer. An unknown kind and a .z80 decoding error leave as EProgramFileError, which holds path
 * and reason apart as well as joined.
 */
#include "program_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "binary_file.h"
#include "snapshot_state.h"
#include "z80_snapshot.h"

namespace {

constexpr std::string_view TzxSignature("ZXTape!\x1A", 8);
// A version 2 or 3 .z80 header: PC 0 at offset 6, then at offset 30 the
// length of the header's second part, which is one of these.
constexpr std::size_t Z80PcOffset = 6;
constexpr std::size_t Z80ExtraLengthOffset = 30;
constexpr uint16_t Z80ExtraLengths[] = {23, 54, 55};
// Just long enough to take in the two length bytes at offsets 30 and 31.
constexpr std::size_t HeadSize = 32;

bool HasZ80LongHeader(const std::string& head) {
  if (head.size() < HeadSize) return false;
  const auto byte = [&](std::size_t i) { return uint8_t(head[i]); };
  if (byte(Z80PcOffset) != 0 || byte(Z80PcOffset + 1) != 0) return false;
  // The low byte comes first: 54 then 0 gives 54, a match, while 0 then 54 would give 13824.
  const uint16_t extra = uint16_t(byte(Z80ExtraLengthOffset) | byte(Z80ExtraLengthOffset + 1) << 8);
  return std::find(std::begin(Z80ExtraLengths), std::end(Z80ExtraLengths), extra) != std::end(Z80ExtraLengths);
}

TProgramKind KindOfExtension(const std::string& path) {
  if (const std::optional<TSnapshotFormat> format = SnapshotFormatOfName(path)) {
    return *format == TSnapshotFormat::Z80 ? TProgramKind::Z80 : TProgramKind::Sna;
  }
  std::string extension = std::filesystem::path(path).extension().string();
  // tolower is undefined for negative values, which a non-ASCII byte of a name has where char is
  // signed, hence the cast.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".tap") return TProgramKind::Tap;
  if (extension == ".tzx") return TProgramKind::Tzx;
  return TProgramKind::Unknown;
}

std::string FileHead(const std::string& path) {
  std::string head(HeadSize, '\0');
  TBinaryFile file(path);
  // Cut to the count read, so that a 10-byte file fails the size test above instead of having its
  // zero padding examined.
  head.resize(file.ReadBlock(reinterpret_cast<uint8_t*>(head.data()), head.size()));
  file.Close();
  return head;
}

}  // namespace

EProgramFileError::EProgramFileError(const std::string& path, const std::string& reason)
    : std::runtime_error(std::filesystem::path(path).filename().string() + ": " + reason),
      FilePath(path),
      Why(reason) {}

TProgramKind ProgramKindOf(const std::string& path, const std::string& head) {
  if (head.starts_with(TzxSignature)) return TProgramKind::Tzx;
  const TProgramKind named = KindOfExtension(path);
  // A .sna may happen to have the .z80 marks; its name then decides.
  if (named != TProgramKind::Sna && HasZ80LongHeader(head)) return TProgramKind::Z80;
  return named;
}

void LoadProgramFile(const std::string& path, const std::function<void(const std::string&)>& loadTape) {
  switch (ProgramKindOf(path, FileHead(path))) {
    case TProgramKind::Sna:
      return ApplySnapshot(ReadSnapshotFile(path, TSnapshotFormat::Sna));
    case TProgramKind::Z80:
      try {
        ApplySnapshot(ReadSnapshotFile(path, TSnapshotFormat::Z80));
      } catch (const EZ80SnapshotError& error) {
        // The decoder's message becomes the reason; exceptions of other types pass through
        // unchanged.
        throw EProgramFileError(path, error.what());
      }
      return;
    case TProgramKind::Tap:
    case TProgramKind::Tzx:
      return loadTape(path);
    case TProgramKind::Unknown:
      break;
  }
  throw EProgramFileError(path, "not a file this emulator opens: it opens .sna and .z80 snapshots and .tap and "
                                ".tzx tapes");
}

// A program file's kind: by the marks of its contents where its format has
// them, else by its name's extension in any case.
#include <gtest/gtest.h>

#include <string>

#include "program_files.h"

namespace {

// The first 32 bytes of a version 2 or 3 .z80: PC 0 at offset 6, the extra
// header's length at 30.
std::string Z80LongHead(uint8_t extraLength) {
  std::string head(32, '\x11');
  head[6] = head[7] = '\0';
  head[30] = char(extraLength);
  head[31] = '\0';
  return head;
}

TEST(ProgramKind, ContentsFirstThenTheExtension) {
  const std::string plain(32, '\x11');
  const std::string tzx = std::string("ZXTape!\x1A\x01\x14", 10) + std::string(22, '\0');
  struct TCase {
    const char* Name;
    std::string Head;
    TProgramKind Kind;
  };
  const TCase cases[] = {
      {"game.sna", plain, TProgramKind::Sna},
      {"GAME.SNA", plain, TProgramKind::Sna},
      {"game.z80", plain, TProgramKind::Z80},
      {"game.Z80", plain, TProgramKind::Z80},
      {"game.tap", plain, TProgramKind::Tap},
      {"game.tzx", plain, TProgramKind::Tzx},
      {"notes.txt", plain, TProgramKind::Unknown},
      {"no-extension", plain, TProgramKind::Unknown},
      {"folder.sna/game", plain, TProgramKind::Unknown},
      // The marks decide for a file of another name or none.
      {"download.bin", tzx, TProgramKind::Tzx},
      {"game.tap", tzx, TProgramKind::Tzx},
      {"download", Z80LongHead(23), TProgramKind::Z80},
      {"game.tap", Z80LongHead(54), TProgramKind::Z80},
      {"game.dat", Z80LongHead(55), TProgramKind::Z80},
      // Not the marks: another length, a PC, a file too short to hold them.
      {"download", Z80LongHead(24), TProgramKind::Unknown},
      {"download", Z80LongHead(23).replace(6, 1, "\x80"), TProgramKind::Unknown},
      {"download", Z80LongHead(23).substr(0, 31), TProgramKind::Unknown},
      {"ZXTape!", std::string("ZXTape!"), TProgramKind::Unknown},
      // A .sna has no marks of its own; bytes that look like a .z80's do not
      // make it one.
      {"game.sna", Z80LongHead(23), TProgramKind::Sna},
  };
  for (const TCase& c : cases) EXPECT_EQ(ProgramKindOf(c.Name, c.Head), c.Kind) << c.Name;
}

}  // namespace

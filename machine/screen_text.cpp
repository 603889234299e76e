#include "screen_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "display.h"
#include "machine.h"

namespace {

constexpr int FirstCharacter = 0x20;
constexpr int LastCharacter = 0x7F;
constexpr const char* NoCharacter = "?";

// The character codes at which the Spectrum's set differs from ASCII.
const char* Spelling(int code) {
  switch (code) {
    case 0x5E:
      return "\xE2\x86\x91";  // up arrow
    case 0x60:
      return "\xC2\xA3";  // pound sign
    case 0x7F:
      return "\xC2\xA9";  // copyright sign
    default:
      return nullptr;
  }
}

std::string CellText(int row, int column) {
  const uint8_t attribute = MachineMemory[AttributeStart + TextColumns * row + column];
  const uint8_t ink = InkOf(attribute);
  std::array<uint8_t, 8> inkPixels{};
  for (int line = 0; line < 8; ++line) {
    for (int x = 0; x < 8; ++x) {
      if (ScreenBuffer[8 * row + line][8 * column + x] == ink) inkPixels[line] |= uint8_t(0x80 >> x);
    }
  }
  std::array<uint8_t, 8> paperPixels{};
  std::transform(inkPixels.begin(), inkPixels.end(), paperPixels.begin(), [](uint8_t b) { return uint8_t(~b); });
  for (int code = FirstCharacter; code <= LastCharacter; ++code) {
    const uint8_t* glyph = MachineMemory + CharacterSetAddress + 8 * (code - FirstCharacter);
    if (std::equal(inkPixels.begin(), inkPixels.end(), glyph) || std::equal(paperPixels.begin(), paperPixels.end(), glyph)) {
      if (const char* spelling = Spelling(code)) return spelling;
      return std::string(1, char(code));
    }
  }
  return NoCharacter;
}

}  // namespace

std::vector<std::string> ScreenText() {
  std::vector<std::string> lines(TextRows);
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < TextColumns; ++column) lines[row] += CellText(row, column);
  }
  return lines;
}

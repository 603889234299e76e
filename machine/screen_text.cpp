#include "screen_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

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

// The block graphics 0x80-0x8F, which the ROM draws from the code itself, not
// from its character set: bit 0 is the upper right quadrant, bit 1 the upper
// left, bit 2 the lower right, bit 3 the lower left. Each reads as the Unicode
// quadrant character that looks like it.
constexpr int BlockGraphicsCount = 16;
constexpr const char* BlockGraphics[BlockGraphicsCount] = {
    " ",            "\u259D", "\u2598", "\u2580", "\u2597", "\u2590", "\u259A", "\u259C",
    "\u2596", "\u259E", "\u258C", "\u259B", "\u2584", "\u259F", "\u2599", "\u2588",
};

using TGlyph = std::array<uint8_t, 8>;

TGlyph BlockGlyph(int code) {
  const uint8_t upper = uint8_t((code & 2 ? 0xF0 : 0) | (code & 1 ? 0x0F : 0));
  const uint8_t lower = uint8_t((code & 8 ? 0xF0 : 0) | (code & 4 ? 0x0F : 0));
  return {upper, upper, upper, upper, lower, lower, lower, lower};
}

// The character whose glyph the pixels draw: one of the ROM's set, or a block
// graphic.
std::optional<std::string> CharacterDrawn(const TGlyph& pixels) {
  for (int code = FirstCharacter; code <= LastCharacter; ++code) {
    const uint8_t* glyph = MachineMemory + CharacterSetAddress + 8 * (code - FirstCharacter);
    if (!std::equal(pixels.begin(), pixels.end(), glyph)) continue;
    if (const char* spelling = Spelling(code)) return spelling;
    return std::string(1, char(code));
  }
  for (int block = 0; block < BlockGraphicsCount; ++block) {
    if (pixels == BlockGlyph(block)) return BlockGraphics[block];
  }
  return std::nullopt;
}

std::string CellText(int row, int column) {
  const uint8_t attribute = MachineMemory[AttributeStart + TextColumns * row + column];
  const uint8_t ink = InkOf(attribute);
  // A cell all in one colour shows nothing, whatever its bitmap holds.
  if (ink == PaperOf(attribute)) return " ";
  TGlyph inkPixels{};
  for (int line = 0; line < 8; ++line) {
    for (int x = 0; x < 8; ++x) {
      if (ScreenBuffer[8 * row + line][8 * column + x] == ink) inkPixels[line] |= uint8_t(0x80 >> x);
    }
  }
  TGlyph paperPixels{};
  std::transform(inkPixels.begin(), inkPixels.end(), paperPixels.begin(), [](uint8_t b) { return uint8_t(~b); });
  // The ink first: an inverse space is the bytes of a full block, and it
  // reads as the block it looks like.
  for (const TGlyph* pixels : {&inkPixels, &paperPixels}) {
    if (std::optional<std::string> text = CharacterDrawn(*pixels)) return *text;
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

/*
 * Draws the reference picture for a screen test from lines of text and the ROM's own glyphs, then
 * counts the pixels in which a screenshot departs from it. The functions at the end supply the
 * texts to draw.
 */
#include "expected_screen.h"

#include <QFile>
#include <stdexcept>

#include "screen_text.h"

namespace {

constexpr QRgb Ink = 0xFF000000;    // black
constexpr QRgb Paper = 0xFFCFCFCF;  // white, at the normal level 207

}  // namespace

QImage ExpectedScreen(const QString& romPath, const TScreenText& text) {
  QFile rom(romPath);
  if (!rom.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the ROM image " + romPath.toStdString());
  const QByteArray image = rom.readAll();
  if (image.size() < 0x4000) throw std::runtime_error("the ROM image is short");

  QImage screen(256, 192, QImage::Format_RGB32);
  screen.fill(Paper);
  for (const auto& [line, characters] : text) {
    // Text past the last column is cut off, not wrapped.
    for (int column = 0; column < TextColumns && column < int(characters.size()); ++column) {
      const int code = static_cast<unsigned char>(characters[column]);
      if (code < 0x20 || code > 0x7F) throw std::invalid_argument("no glyph for this character");
      for (int row = 0; row < 8; ++row) {
        // A glyph is eight bytes, top row first, starting from the space: "A" (0x41) begins 0x21 *
        // 8 = 264 bytes into the set.
        const auto bits = static_cast<unsigned char>(image[CharacterSetAddress + (code - 0x20) * 8 + row]);
        for (int i = 0; i < 8; ++i) {
          // The highest bit is the leftmost pixel.
          if (bits & (0x80 >> i)) screen.setPixel(column * 8 + i, line * 8 + row, Ink);
        }
      }
    }
  }
  return screen;
}

int DifferingPixels(const QImage& shot, int left, int top, const QImage& expected) {
  // A picture that does not fit inside the shot counts as wholly different, 49152 pixels for
  // 256x192, and nothing is read outside the shot.
  if (left < 0 || top < 0 || left + expected.width() > shot.width() || top + expected.height() > shot.height()) {
    return expected.width() * expected.height();
  }
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      // The mask leaves alpha out of the comparison.
      if ((shot.pixel(left + x, top + y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF)) ++differing;
    }
  }
  return differing;
}

// The space after \x7F ends the escape; digits directly behind it would be read as part of it.
TScreenText StartupScreenText() { return {{23, " \x7F 1981 Nine Tiles Networks Ltd"}}; }

TScreenText ResultScreenText() { return {{0, "42"}, {23, "OK, 0:1"}}; }

TScreenText WordScreenText() { return {{0, "zyaqzyaq"}, {23, "OK, 0:1"}}; }

TScreenText ProgramScreenText() { return {{0, "42"}, {23, "OK, 30:1"}}; }

/*
 * Draws the icon from a text picture, one character for each pixel, with no image file to load.
 * ProgramIcon copies the colours into an indexed image's table, then has ColourIndex turn each
 * character into a position in that table. Both steps rely on the order of IconColours, since an
 * entry's position is the pixel value stored.
 */
#include "program_icon.h"

#include <array>

namespace {

constexpr int IconSize = 32;

// Colour is 0xAARRGGBB: 0xFF0000CF is an opaque blue, and the zero alpha of 0x00000000 makes it
// transparent.
struct TIconColour {
  char Code;
  QRgb Colour;
};

// Sixteen colours, the first transparent; the picture uses the Spectrum's own.
constexpr std::array<TIconColour, 16> IconColours{{
    {'.', 0x00000000},
    {'k', 0xFF000000},
    {'b', 0xFF0000CF},
    {'r', 0xFFFF0000},
    {'m', 0xFFCF00CF},
    {'g', 0xFF00FF00},
    {'c', 0xFF00FFFF},
    {'y', 0xFFFFFF00},
    {'w', 0xFFCFCFCF},
    {'B', 0xFF0000FF},
    {'R', 0xFFCF0000},
    {'M', 0xFFFF00FF},
    {'G', 0xFF00CF00},
    {'C', 0xFF00CFCF},
    {'Y', 0xFFCFCF00},
    {'W', 0xFFFFFFFF},
}};

// The keyboard's four rows of keys and the rainbow stripes in the corner.
constexpr const char* IconPixels[IconSize] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    ".wwwwwwwwwwwwwwwwwwwwwwwwwwwwww.",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kwwkwwkwwkwwkwwkwwkwwkwwkwwkwwkk",
    "kwwkwwkwwkwwkwwkwwkwwkwwkwwkwwkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkwwkwwkwwkwwkwwkwwkwwkwwkwwkwwk",
    "kkwwkwwkwwkwwkwwkwwkwwkwwkwwkwwk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkwwkwwkwwkwwkwwkwwkwwkwwkwwkkk",
    "kkkwwkwwkwwkwwkwwkwwkwwkwwkwwkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkrryygk",
    "kkkkwwkwwkwwkwwkwwkwwkkkkrryyggk",
    "kkkkwwkwwkwwkwwkwwkwwkkkrryyggck",
    "kkkkkkkkkkkkkkkkkkkkkkkrryyggcck",
    "kkkkkkkkkkkkkkkkkkkkkkrryyggcckk",
    "kkkkkkkkkkkkkkkkkkkkkrryyggcckkk",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// Case matters: 'b' gives 2 and 'B' gives 9. A character not in the table falls back to 0, the
// transparent entry.
int ColourIndex(char code) {
  for (int i = 0; i < int(IconColours.size()); ++i) {
    if (IconColours[i].Code == code) return i;
  }
  return 0;
}

}  // namespace

QImage ProgramIcon() {
  QImage icon(IconSize, IconSize, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (const TIconColour& colour : IconColours) colours.append(colour.Colour);
  // The table goes in before the pixels, because setPixel refuses an index that the colour table
  // does not hold.
  icon.setColorTable(colours);
  for (int y = 0; y < IconSize; ++y) {
    // The row comes first in IconPixels: for x 1 and y 6 the character is 'w', so that pixel gets
    // index 8.
    for (int x = 0; x < IconSize; ++x) icon.setPixel(x, y, uint(ColourIndex(IconPixels[y][x])));
  }
  return icon;
}

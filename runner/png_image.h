// 8-bit RGB pictures in PNG files, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // rows top first, red, green, blue per pixel
};

std::vector<uint8_t> EncodePng(const TRgbImage& image);

// Decodes any PNG to 8-bit RGB (palettes, grey levels and 16-bit channels
// converted, alpha dropped). Raises std::runtime_error with the reason when
// the bytes are not a PNG or the PNG cannot be decoded, and when it is not
// of the expected size (the pixels are then never decoded).
TRgbImage DecodePng(const std::vector<uint8_t>& file, int expectedWidth, int expectedHeight);

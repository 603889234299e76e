/*
 * Builds RGB pictures from the Spectrum's colour indices and compares a picture with a reference.
 * Picture looks each index up in SpectrumPalette, and ComparePictures snaps each reference pixel
 * to that same palette. Small colour shifts in a reference therefore do not count as differences.
 */
#include "picture.h"

#include <climits>
#include <memory>

#include "bordered_screen.h"
#include "display.h"

namespace {

TRgb PixelAt(const TRgbImage& image, std::size_t index) {
  const uint8_t* p = image.Pixels.data() + 3 * index;
  return {p[0], p[1], p[2]};
}

// The Spectrum colour nearest to the pixel, by the distance in RGB; the
// first of the palette on a tie.
TRgb NearestSpectrumColour(TRgb pixel) {
  TRgb nearest = SpectrumPalette[0];
  int nearestDistance = INT_MAX;
  for (const TRgb& colour : SpectrumPalette) {
    const int red = pixel.Red - colour.Red, green = pixel.Green - colour.Green, blue = pixel.Blue - colour.Blue;
    // The squared distance orders colours as the distance itself would, and its largest value, 3 *
    // 255 * 255 = 195075, fits an int.
    const int distance = red * red + green * green + blue * blue;
    if (distance < nearestDistance) {
      nearest = colour;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace

namespace {

template <typename TRows>
TRgbImage Picture(const TRows& rows, int scale) {
  const int height = int(rows.size()), width = int(rows[0].size());
  TRgbImage image{width * scale, height * scale, {}};
  image.Pixels.reserve(std::size_t(image.Width) * std::size_t(image.Height) * 3);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      // Integer division repeats each source pixel: at scale 2, x of 6 and 7 both read column 3,
      // and rows repeat the same way.
      const TRgb& colour = SpectrumPalette[rows[y / scale][x / scale]];
      image.Pixels.insert(image.Pixels.end(), {colour.Red, colour.Green, colour.Blue});
    }
  }
  return image;
}

}  // namespace

TRgbImage ScreenPicture(int scale, bool withBorder) {
  if (!withBorder) return Picture(ScreenBuffer, scale);
  const auto bordered = std::make_unique<TBorderedScreen>();
  RenderBorderedScreen(LastFrameOutput(), *bordered);
  return Picture(*bordered, scale);
}

TComparison ComparePictures(const TRgbImage& picture, const TRgbImage& reference) {
  TComparison result;
  result.Difference = picture;
  // Left and Top start past the far edges, so the first differing pixel sets them. If none differs
  // they stay there, with Right and Bottom at 0, and the box means nothing.
  result.Left = picture.Width;
  result.Top = picture.Height;
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      // One index serves both images, which is why they must have the same size.
      const std::size_t index = std::size_t(y) * std::size_t(picture.Width) + std::size_t(x);
      const TRgb ours = PixelAt(picture, index);
      uint8_t* shown = result.Difference.Pixels.data() + 3 * index;
      // Our own pixel is compared exactly, not snapped, so the picture must already hold palette
      // colours, as ScreenPicture's does.
      if (NearestSpectrumColour(PixelAt(reference, index)) == ours) {
        // A third of the pixel's average brightness, as grey: white gives 765 / 9 = 85, dark
        // enough for the red to stand out.
        const uint8_t dimmed = uint8_t((ours.Red + ours.Green + ours.Blue) / 9);
        shown[0] = shown[1] = shown[2] = dimmed;
        continue;
      }
      shown[0] = 255, shown[1] = 0, shown[2] = 0;
      ++result.DifferingPixels;
      // The box grows to take in each differing pixel: (10, 4) and (12, 9) give Left 10, Top 4,
      // Right 12 and Bottom 9.
      result.Left = std::min(result.Left, x), result.Right = std::max(result.Right, x);
      result.Top = std::min(result.Top, y), result.Bottom = std::max(result.Bottom, y);
    }
  }
  return result;
}

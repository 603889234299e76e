// The final picture in RGB, and its comparison with a reference picture.
#pragma once

#include <optional>

#include "png_image.h"

// ScreenBuffer (rendered by the caller) in the window's colours, each
// Spectrum pixel drawn as scale x scale pixels; with the border, the last
// frame's, around it.
TRgbImage ScreenPicture(int scale, bool withBorder);

struct TComparison {
  long DifferingPixels = 0;
  // The box around them, inclusive; meaningful when some differ.
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  TRgbImage Difference;  // differing pixels red on a dimmed copy of the picture
};

// Compares the picture with a reference of the same size, each reference pixel
// taken as the nearest of the Spectrum's colours.
TComparison ComparePictures(const TRgbImage& picture, const TRgbImage& reference);

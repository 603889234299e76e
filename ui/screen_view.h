// The picture area of the main window: the Spectrum's picture, 256x192 or with
// its border 320x256, drawn at the top-left corner at a whole number of screen
// pixels per Spectrum pixel (1 by default: unscaled).
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "platform.h"

class TScreenView : public QWidget {
  Q_OBJECT

 public:
  explicit TScreenView(QWidget* parent = nullptr);

  // Takes height rows of width palette indices and the 16 colours.
  void ShowPicture(const uint8_t* pixels, const TRgb* palette, int width = ScreenWidth, int height = ScreenHeight);
  // The size of the pictures to come and the pixels per Spectrum pixel: the
  // area takes that size, fixed.
  void SetPictureSize(int width, int height, int scale);
  // The last picture shown, unscaled; a null image before the first.
  const QImage& Picture() const { return Image; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage Image;
  int Scale = 1;
};

// The picture area of the main window: the Spectrum's 256x192 picture, drawn
// unscaled at the top-left corner.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "platform.h"

class TScreenView : public QWidget {
  Q_OBJECT

 public:
  explicit TScreenView(QWidget* parent = nullptr);

  // Takes ScreenHeight rows of ScreenWidth palette indices and the 16 colours.
  void ShowPicture(const uint8_t* pixels, const TRgb* palette);
  // The last picture shown; a null image before the first.
  const QImage& Picture() const { return Image; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage Image;
};

#include "screen_view.h"

#include <QPainter>
#include <cstring>

TScreenView::TScreenView(QWidget* parent) : QWidget(parent) {
  SetPictureSize(ScreenWidth, ScreenHeight, 1);
  // The picture takes the keyboard focus so that the window's keys reach the machine.
  setFocusPolicy(Qt::StrongFocus);
}

void TScreenView::SetPictureSize(int width, int height, int scale) {
  Scale = scale;
  setFixedSize(width * scale, height * scale);
  update();
}

void TScreenView::ShowPicture(const uint8_t* pixels, const TRgb* palette, int width, int height) {
  if (Image.width() != width || Image.height() != height) Image = QImage(width, height, QImage::Format_Indexed8);
  QList<QRgb> colours(16);
  for (int i = 0; i < 16; ++i) colours[i] = qRgb(palette[i].Red, palette[i].Green, palette[i].Blue);
  Image.setColorTable(colours);
  for (int y = 0; y < height; ++y) std::memcpy(Image.scanLine(y), pixels + y * width, std::size_t(width));
  update();
}

void TScreenView::paintEvent(QPaintEvent*) {
  if (Image.isNull()) return;
  QPainter painter(this);
  // Without smoothing the scaled picture is drawn nearest neighbour: each
  // Spectrum pixel a square of Scale x Scale.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, Image.width() * Scale, Image.height() * Scale), Image);
}

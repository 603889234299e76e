#include "screen_view.h"

#include <QPainter>
#include <cstring>

TScreenView::TScreenView(QWidget* parent) : QWidget(parent) {
  setFixedSize(ScreenWidth, ScreenHeight);
  // The picture takes the keyboard focus so that the window's keys reach the machine.
  setFocusPolicy(Qt::StrongFocus);
}

void TScreenView::ShowPicture(const uint8_t* pixels, const TRgb* palette) {
  if (Image.isNull()) Image = QImage(ScreenWidth, ScreenHeight, QImage::Format_Indexed8);
  QList<QRgb> colours(16);
  for (int i = 0; i < 16; ++i) colours[i] = qRgb(palette[i].Red, palette[i].Green, palette[i].Blue);
  Image.setColorTable(colours);
  for (int y = 0; y < ScreenHeight; ++y) std::memcpy(Image.scanLine(y), pixels + y * ScreenWidth, ScreenWidth);
  update();
}

void TScreenView::paintEvent(QPaintEvent*) {
  if (Image.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, Image);
}

/*
 * Builds a font by family name, with a style hint for its substitute.
 */
#include "form_font.h"

QFont FormFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

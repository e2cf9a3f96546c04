#include "QtConvert.h"

#include <QFont>
#include <QPalette>
#include <QWidget>
QFont ToQFont(const native::Font& font, int pixels) {
  QFont qfont(ToQString(font.face));
  qfont.setStyleHint(QFont::SansSerif);
  qfont.setPixelSize(pixels);
  return qfont;
}

void ApplyFont(QWidget& widget, const native::Font& font) {
  widget.setFont(ToQFont(font, font.height));
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, ToQColor(font.color));
  palette.setColor(QPalette::ButtonText, ToQColor(font.color));
  palette.setColor(QPalette::Text, ToQColor(font.color));
  widget.setPalette(palette);
}

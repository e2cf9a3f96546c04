#include "QtConvert.h"

#include <QFont>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

void ApplyFont(QWidget& widget, const TFont& font) {
  QFont qfont(ToQString(font.Name));
  qfont.setStyleHint(QFont::SansSerif);
  qfont.setFamilies({ToQString(font.Name), QStringLiteral("sans-serif")});
  // A negative height is the character height; a positive one includes the
  // internal leading, which Qt has no setting for, so both map to pixels.
  qfont.setPixelSize(std::max(1, std::abs(font.Height)));
  widget.setFont(qfont);
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, ToQColor(font.Color));
  palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
  palette.setColor(QPalette::Text, ToQColor(font.Color));
  widget.setPalette(palette);
}

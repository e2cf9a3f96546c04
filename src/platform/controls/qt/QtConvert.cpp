#include "QtConvert.h"

#include <QFont>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

void ApplyFont(QWidget& widget, const TFont& font) {
  QFont qfont(ToQString(font.Name));
  qfont.setStyleHint(QFont::SansSerif);
  // Layouts made for the old desktop's sans-serif font fit a font of Arial's
  // metrics; the common Linux default sans-serif runs about a sixth wider
  // and would cut captions off at the edges of their controls.
  qfont.setFamilies({ToQString(font.Name), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                     QStringLiteral("sans-serif")});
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

#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringView>
#include <string>

#include "Native.h"
#include "TColor.h"

class QWidget;

inline QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string FromQString(QStringView text) { return text.toUtf8().toStdString(); }
inline QColor ToQColor(TColor color) { return QColor::fromRgb(static_cast<QRgb>(color)); }

// The font's face at a height in pixels; a face that the desktop lacks falls
// back to its sans-serif font.
QFont ToQFont(const native::Font& font, int pixels);
// Sets the widget's font, at the font's height in Qt's pixels, and its text colour.
void ApplyFont(QWidget& widget, const native::Font& font);

#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "TColor.h"
#include "TFont.h"

class QWidget;

inline QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }
inline QColor ToQColor(TColor color) { return QColor::fromRgb(static_cast<QRgb>(color)); }

// Sets the widget's font and text colour. Fonts that the desktop lacks fall
// back to its sans-serif font at the same pixel height.
void ApplyFont(QWidget& widget, const TFont& font);

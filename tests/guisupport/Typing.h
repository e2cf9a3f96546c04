#pragma once

#include <QString>

class QWidget;

// Types text into the widget key by key, as a keyboard would; characters
// outside ASCII arrive as key events that carry their text.
void TypeText(QWidget* widget, const QString& text);

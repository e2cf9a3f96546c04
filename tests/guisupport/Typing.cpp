/*
 * Sends a press and a release per character: printable ASCII through keyClick, the rest as
 * Key_unknown events carrying one UTF-16 unit as text.
 */
#include "Typing.h"

#include <QTest>
#include <QWidget>

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80 && c.isPrint()) {
      QTest::keyClick(widget, static_cast<char>(c.unicode()));
    } else {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

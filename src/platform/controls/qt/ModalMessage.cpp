#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include "Native.h"
#include "QtConvert.h"

void native::ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon) {
  // No parent: Qt centres the dialog on the screen and makes it application modal.
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ToQString(caption),
                  ToQString(text));
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  // The window it answers is its transient parent, but not its widget parent,
  // which would centre it there: a Wayland compositor, which does the placing,
  // then keeps it over that window and knows what it belongs to.
  if (QWidget* active = QApplication::activeWindow(); active && active->windowHandle()) {
    box.winId();
    box.windowHandle()->setTransientParent(active->windowHandle());
  }
  box.exec();
}

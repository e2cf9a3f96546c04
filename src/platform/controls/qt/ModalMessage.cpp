#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include "Native.h"
#include "QtConvert.h"
#include "QtForm.h"

void native::ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon, Form* owner) {
  // No parent: Qt centres the dialog on the screen and makes it application modal.
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ToQString(caption),
                  ToQString(text));
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  // The owner is its transient parent, but not its widget parent, which
  // would centre it there: a Wayland compositor, which does the placing, then
  // keeps it over that window and knows what it belongs to.
  if (QWindow* window = owner ? static_cast<QtForm*>(owner)->window()->windowHandle() : nullptr) {
    box.winId();
    box.windowHandle()->setTransientParent(window);
  }
  // The owner gets the focus back once it is closed, without a window
  // manager too: it goes back to the control that had it.
  const QPointer<QWidget> answered = owner ? static_cast<QtForm*>(owner)->window() : nullptr;
  box.exec();
  if (answered) answered->activateWindow();
}

#include "MessageDialog.h"

#include <QMessageBox>
#include <QPushButton>

#include "QtConvert.h"

void ShowMessageDialog(const std::string& caption, const std::string& text, MessageIcon icon) {
  // No parent: Qt centres the dialog on the screen and makes it application modal.
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ToQString(caption),
                  ToQString(text));
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

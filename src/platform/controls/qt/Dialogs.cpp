#include "Dialogs.h"

#include <QMessageBox>
#include <QPushButton>

#include "QtConvert.h"
#include "TApplication.h"

void ShowMessage(const std::string& text) {
  // No parent: Qt centres the dialog on the screen and makes it application modal.
  QMessageBox box(QMessageBox::NoIcon, ToQString(Application->Title()), ToQString(text));
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

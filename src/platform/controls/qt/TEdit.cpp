#include "TEdit.h"

#include <QLineEdit>
#include <limits>

#include "QtConvert.h"

TEdit::TEdit(TForm& parent) : TControl(parent, std::make_unique<QLineEdit>()) {
  auto* edit = static_cast<QLineEdit*>(widget());
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setFocusPolicy(Qt::StrongFocus);
}

std::string TEdit::Text() const {
  return FromQString(static_cast<QLineEdit*>(widget())->text());
}

void TEdit::SetText(const std::string& text) {
  static_cast<QLineEdit*>(widget())->setText(ToQString(text));
}

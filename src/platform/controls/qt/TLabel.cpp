#include "TLabel.h"

#include <QLabel>

#include "QtConvert.h"

TLabel::TLabel(TForm& parent) : TControl(parent, std::make_unique<QLabel>()) {
  auto* label = static_cast<QLabel*>(widget());
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(false);
  label->setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(const std::string& caption) {
  auto* label = static_cast<QLabel*>(widget());
  label->setText(ToQString(caption));
  label->adjustSize();
}

std::string TLabel::Caption() const {
  return FromQString(static_cast<QLabel*>(widget())->text());
}

#include "TButton.h"

#include <QPushButton>

#include "EventGuard.h"
#include "QtConvert.h"

TButton::TButton(TForm& parent) : TControl(parent, std::make_unique<QPushButton>()) {
  auto* button = static_cast<QPushButton*>(widget());
  // Enter must not press a button that merely has the focus.
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    RunGuarded([this] {
      if (OnClick) OnClick(this);
    });
  });
}

void TButton::SetCaption(const std::string& caption) {
  static_cast<QPushButton*>(widget())->setText(ToQString(caption));
}

std::string TButton::Caption() const {
  return FromQString(static_cast<QPushButton*>(widget())->text());
}

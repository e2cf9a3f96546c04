/*
 * A push button whose caption is kept by the Qt widget alone and whose clicks run OnClick through
 * RunGuarded.
 */
#include "TButton.h"

#include <QPushButton>

#include "EventGuard.h"
#include "QtAccess.h"
#include "QtConvert.h"

TButton::TButton(TForm& parent) : TControl(parent, NativeControl(std::make_unique<QPushButton>())) {
  auto* button = WidgetAs<QPushButton>(*this);
  // Enter must not press a button that merely has the focus.
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  // With the button as context, the connection and its captured this end when the widget is
  // deleted.
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    RunGuarded([this] {
      if (OnClick) OnClick(this);
    });
  });
}

void TButton::SetCaption(const std::string& caption) { WidgetAs<QPushButton>(*this)->setText(ToQString(caption)); }

std::string TButton::Caption() const { return FromQString(WidgetAs<QPushButton>(*this)->text()); }

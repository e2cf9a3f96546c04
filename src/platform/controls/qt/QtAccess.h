#pragma once

// For the Qt backend's own code and for tests: the Qt widget behind a
// control or a form. The program itself never needs it.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "TControl.h"
#include "TForm.h"

struct TControl::Impl {
  QPointer<QWidget> widget;  // null once the form's window has deleted it
};

QWidget* WidgetOf(const TControl& control);
// The form's window.
QWidget* WidgetOf(const TForm& form);
// The widget that parents the form's controls.
QWidget* ClientOf(const TForm& form);

// The control's widget as the class it was made as.
template <class Widget>
Widget* WidgetAs(const TControl& control) {
  return static_cast<Widget*>(WidgetOf(control));
}

// A control's native part around a widget made for it.
std::unique_ptr<TControl::Impl> NativeControl(std::unique_ptr<QWidget> widget);

#pragma once

// For tests: the Qt widget behind a control or a form. The program itself
// never needs it.
#include <QWidget>

#include "QtControl.h"
#include "QtForm.h"
#include "TControl.h"
#include "TControlImpl.h"
#include "TForm.h"
#include "TFormImpl.h"

inline QWidget* WidgetOf(const TControl& control) { return static_cast<QtControl&>(control.impl().control()).widget(); }
// The form's window.
inline QWidget* WidgetOf(const TForm& form) { return static_cast<QtForm&>(*form.impl().native).window(); }
// The widget that parents the form's controls.
inline QWidget* ClientOf(const TForm& form) { return static_cast<QtForm&>(*form.impl().native).client(); }

// The control's widget as the class it was made as.
template <class Widget>
Widget* WidgetAs(const TControl& control) {
  return static_cast<Widget*>(WidgetOf(control));
}

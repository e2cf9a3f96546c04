#pragma once

// For tests: the native windows behind a control or a form. The program
// itself never needs it.
#include <windows.h>

#include <vector>

#include "TControl.h"
#include "TControlImpl.h"
#include "TForm.h"
#include "TFormImpl.h"
#include "Win32Control.h"
#include "Win32Form.h"

inline HWND WindowOf(const TControl& control) {
  return static_cast<const Win32Control&>(control.impl().control()).hwnd();
}
// The form's top-level window; its client area holds the controls.
inline HWND WindowOf(const TForm& form) { return static_cast<const Win32Form&>(*form.impl().native).hwnd(); }
// The dpi the form lays itself out for.
inline int DpiOf(const TForm& form) { return static_cast<const Win32Form&>(*form.impl().native).Dpi(); }
// The control's native windows beside its own: a radio group's items, in item order.
inline std::vector<HWND> PartsOf(const TControl& control) {
  return static_cast<const Win32Control&>(control.impl().control()).parts();
}

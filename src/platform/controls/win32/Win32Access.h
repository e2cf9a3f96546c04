#pragma once

// For the Win32 backend's own code and for tests: the native windows behind
// a control or a form. The program itself never needs it.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TControl.h"
#include "TFont.h"
#include "TForm.h"

struct TControl::Impl {
  ~Impl();

  HWND hwnd = nullptr;  // destroyed with the control, or with the form's window first
  TForm* form = nullptr;
  // The bounds as the layout gives them, at 96 dpi.
  int left = 0, top = 0, width = 0, height = 0;
  // A label takes the size of its text.
  bool fitsText = false;
  bool ownFont = false;
  TFont font;
  HFONT hfont = nullptr;  // at the form's dpi; owned
  // The native parts beside hwnd (a radio group's items), placed by the control.
  std::vector<HWND> parts;
  // Labels that name this control: they stay right before it in the
  // z-order, where the system's accessibility layer takes its name from.
  std::vector<HWND> labels;
  std::function<void(const RECT& device, int dpi)> placeParts;
  // A notification from the native control (WM_COMMAND's code).
  std::function<void(HWND from, WORD code)> command;
};

HWND WindowOf(const TControl& control);
// The form's top-level window; its client area holds the controls.
HWND WindowOf(const TForm& form);
// The dpi the form lays itself out for.
int DpiOf(const TForm& form);

// A control's native part: a child window of the form of the given class.
std::unique_ptr<TControl::Impl> NativeControl(const TForm& form, const wchar_t* windowClass, DWORD style,
                                              DWORD exStyle = 0);
// Creates a further child window of the form for a control's parts.
HWND CreateChild(const TForm& form, const wchar_t* windowClass, DWORD style, const std::wstring& text = {});

// After a control's text or font changed: a label fits its new text.
void Relayout(const TControl& control);

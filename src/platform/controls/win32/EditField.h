#pragma once

#include <windows.h>

#include "Native.h"

// A one-line field on Win32: the EDIT control, subclassed so that what the
// user pastes (the paste keys, the context menu: WM_PASTE) or types goes to
// the shared field first.
class EditField {
 public:
  EditField(HWND edit, native::ControlEvents& events);
  ~EditField();
  EditField(const EditField&) = delete;
  EditField& operator=(const EditField&) = delete;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  void paste() const;
  // True when the character is handled here, not by the control.
  bool typed(wchar_t c) const;
  void replaceSelection(const std::string& text) const;

  HWND edit_;
  native::ControlEvents& events_;
};

#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "Native.h"
#include "TextWindow.h"

// A one-line field on Win32: the EDIT control, subclassed so that what the
// user pastes (the paste keys, the context menu: WM_PASTE) or types goes to
// the shared field first. The control lays out its whole line at every
// change, which takes quadratic time under wine: a long text is held here,
// and the control holds only a part of it around the caret, moved along as
// the caret reaches its ends; WM_GETTEXT and WM_SETTEXT are the whole text's.
class EditField {
 public:
  EditField(HWND edit, native::ControlEvents& events);
  ~EditField();
  EditField(const EditField&) = delete;
  EditField& operator=(const EditField&) = delete;

  // The text as the clipboard's, the window its owner.
  static void PutOnClipboard(HWND owner, const wchar_t* text, std::size_t length);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT native(UINT message, WPARAM wParam, LPARAM lParam) const;
  void paste();
  // True when the character is handled here, not by the control.
  bool typed(wchar_t c);
  void copyOut(bool cut);
  void setFull(const wchar_t* text);
  // The control's text, and its selection (start, end).
  TextWindow::Text part() const;
  std::pair<DWORD, DWORD> selection() const;
  void showPart(std::size_t caret, std::size_t anchor);
  void replaceInFull(std::size_t from, std::size_t length, const TextWindow::Text& text);
  // The text as the control's.
  void setNative(const TextWindow::Text& text) const;
  void fitHolding();
  // After the control handled a message that may have edited its text or moved the caret.
  void afterNative();

  HWND edit_;
  native::ControlEvents& events_;
  TextWindow window_;
  bool syncing_ = false;
};

#include "EditField.h"

#include <commctrl.h>

#include <string>

#include "Win32Convert.h"

EditField::EditField(HWND edit, native::ControlEvents& events) : edit_(edit), events_(events) {
  SetWindowSubclass(edit_, Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

EditField::~EditField() {
  if (IsWindow(edit_)) RemoveWindowSubclass(edit_, Proc, 0);
}

LRESULT CALLBACK EditField::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  const auto* field = reinterpret_cast<const EditField*>(self);
  switch (message) {
    case WM_PASTE: field->paste(); return 0;
    case WM_CHAR:
      if (field->typed(static_cast<wchar_t>(wParam))) return 0;
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(hwnd, Proc, 0); break;
    default: break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void EditField::replaceSelection(const std::string& text) const {
  const std::wstring wide = ToWide(text);
  SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

// As the control's own paste: nothing without text on the clipboard, else
// the selection goes, also when nothing is taken.
void EditField::paste() const {
  if (GetWindowLongW(edit_, GWL_STYLE) & ES_READONLY) return;
  if (!OpenClipboard(edit_)) return;
  std::wstring text;
  bool found = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      found = true;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (found) replaceSelection(events_.Inserting(FromWide(text)));
}

// Control characters below a space are commands (Backspace, Control+C),
// except the line breaks; a surrogate half is no text on its own. A key
// that inserts nothing changes nothing.
bool EditField::typed(wchar_t c) const {
  if ((c < L' ' && c != L'\r' && c != L'\n') || (c >= 0xD800 && c <= 0xDFFF)) return false;
  const std::string text = FromWide(std::wstring(1, c));
  const std::string taken = events_.Inserting(text);
  if (taken == text) return false;
  if (!taken.empty()) replaceSelection(taken);
  return true;
}

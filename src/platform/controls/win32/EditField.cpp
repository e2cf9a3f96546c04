#include "EditField.h"

#include <commctrl.h>

#include <algorithm>

#include "Win32Convert.h"

namespace {

// Texts up to this many characters are held whole; a longer one goes into
// the part, wider than any field shows. Held whole again only at half the
// length, so that typing at the limit does not move the text back and forth.
constexpr std::size_t kWhole = 16384;
constexpr std::size_t kPart = 4096;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool LowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool HighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

EditField::EditField(HWND edit, native::ControlEvents& events) : edit_(edit), events_(events) {
  SetWindowSubclass(edit_, Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

EditField::~EditField() {
  if (IsWindow(edit_)) RemoveWindowSubclass(edit_, Proc, 0);
}

LRESULT CALLBACK EditField::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, Proc, 0);
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  return reinterpret_cast<EditField*>(self)->handle(message, wParam, lParam);
}

LRESULT EditField::native(UINT message, WPARAM wParam, LPARAM lParam) const {
  return DefSubclassProc(edit_, message, wParam, lParam);
}

LRESULT EditField::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETTEXT: {
      if (!windowed_) break;
      if (wParam == 0) return 0;
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      const std::size_t copied = std::min<std::size_t>(wParam - 1, full_.size());
      full_.copy(buffer, copied);
      buffer[copied] = L'\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
      if (!windowed_) break;
      return static_cast<LRESULT>(full_.size());
    case WM_SETTEXT: setFull(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L""); return TRUE;
    case WM_PASTE: paste(); return 0;
    case WM_CHAR:
      if (typed(static_cast<wchar_t>(wParam))) return 0;
      if (windowed_ && wParam == 1) {  // Control+A
        native(EM_SETSEL, 0, -1);
        all_ = true;
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (windowed_ && (wParam == VK_HOME || wParam == VK_END)) {
        const std::pair<DWORD, DWORD> sel = selection();
        const std::size_t anchor = GetKeyState(VK_SHIFT) < 0 ? start_ + sel.first : kNone;
        all_ = false;
        showPart(wParam == VK_HOME ? 0 : full_.size(), anchor);
        return 0;
      }
      break;
    case WM_COPY:
    case WM_CUT:
      if (windowed_ && all_) {
        copyOut(message == WM_CUT);
        return 0;
      }
      break;
    case EM_SETSEL: {
      // The dialog manager selects all of a field that Tab brings the focus to.
      const LRESULT result = native(message, wParam, lParam);
      if (windowed_ && !syncing_) {
        const std::pair<DWORD, DWORD> sel = selection();
        all_ = sel.first == 0 && sel.second == shown_ && shown_ > 0;
      }
      return result;
    }
    default: break;
  }
  const LRESULT result = native(message, wParam, lParam);
  switch (message) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_IME_CHAR:
    case WM_IME_ENDCOMPOSITION:
    case WM_LBUTTONUP: afterNative(); break;
    default: break;
  }
  return result;
}

std::wstring EditField::part() const {
  const auto length = static_cast<std::size_t>(native(WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  const auto copied = static_cast<std::size_t>(native(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  text.resize(copied);
  return text;
}

std::pair<DWORD, DWORD> EditField::selection() const {
  DWORD first = 0, last = 0;
  native(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
  return {first, last};
}

void EditField::setFull(const wchar_t* text) {
  all_ = false;
  const std::wstring whole = text;
  if (whole.size() <= kWhole) {
    windowed_ = false;
    full_.clear();
    start_ = 0;
    syncing_ = true;
    native(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(whole.c_str()));
    syncing_ = false;
    return;
  }
  windowed_ = true;
  full_ = whole;
  showPart(0, kNone);  // where the control puts the caret
}

void EditField::showPart(std::size_t caret, std::size_t anchor) {
  const std::size_t last = full_.size() > kPart ? full_.size() - kPart : 0;
  start_ = std::min(caret > kPart / 2 ? caret - kPart / 2 : 0, last);
  // Never half a surrogate pair at either end.
  if (start_ > 0 && LowSurrogate(full_[start_])) --start_;
  std::size_t length = std::min(kPart, full_.size() - start_);
  if (start_ + length < full_.size() && HighSurrogate(full_[start_ + length - 1])) ++length;
  const std::wstring shown = full_.substr(start_, length);
  shown_ = shown.size();
  syncing_ = true;
  native(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  const std::size_t at = caret - start_;
  const std::size_t from = anchor == kNone ? at : std::clamp(anchor, start_, start_ + shown_) - start_;
  native(EM_SETSEL, from, static_cast<LPARAM>(at));
  native(EM_SCROLLCARET, 0, 0);
  syncing_ = false;
}

void EditField::fitHolding() {
  if (windowed_ && full_.size() <= kWhole / 2) {
    const std::size_t caret = start_ + selection().second;
    windowed_ = false;
    start_ = 0;
    syncing_ = true;
    native(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(full_.c_str()));
    native(EM_SETSEL, caret, static_cast<LPARAM>(caret));
    syncing_ = false;
    full_.clear();
  } else if (!windowed_ && static_cast<std::size_t>(native(WM_GETTEXTLENGTH, 0, 0)) > kWhole) {
    const std::pair<DWORD, DWORD> sel = selection();
    full_ = part();
    windowed_ = true;
    start_ = 0;
    showPart(sel.second, sel.first);
  }
}

// The control's own edits change the part: the whole text follows. At an
// end of the part with more text beyond it, the part moves along.
void EditField::afterNative() {
  if (syncing_) return;
  if (!windowed_) {
    fitHolding();
    return;
  }
  const std::wstring shown = part();
  if (shown.compare(0, shown.size(), full_, start_, shown_) != 0) {
    if (all_) {
      full_ = shown;
      start_ = 0;
    } else {
      full_.replace(start_, shown_, shown);
    }
    shown_ = shown.size();
    all_ = false;
    fitHolding();
    if (!windowed_) return;
  }
  const std::pair<DWORD, DWORD> sel = selection();
  if (all_ && !(sel.first == 0 && sel.second == shown_)) all_ = false;
  if (sel.first != sel.second) return;
  if ((sel.first == 0 && start_ > 0) || (sel.first == shown_ && start_ + shown_ < full_.size()))
    showPart(start_ + sel.first, kNone);
}

void EditField::replaceInFull(std::size_t from, std::size_t length, const std::wstring& text) {
  if (!windowed_) {
    full_ = part();
    windowed_ = true;
    start_ = 0;
    shown_ = full_.size();
  }
  full_.replace(from, length, text);
  all_ = false;
  showPart(from + text.size(), kNone);
  fitHolding();
}

// As the control's own paste: nothing without text on the clipboard, else
// the selection goes, also when nothing is taken. A text that would make
// the control's long goes into the whole text.
void EditField::paste() {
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
  if (!found) return;
  const std::wstring taken = ToWide(events_.Inserting(FromWide(text)));
  const std::pair<DWORD, DWORD> sel = selection();
  const std::size_t selected = sel.second - sel.first;
  if (!windowed_ && static_cast<std::size_t>(native(WM_GETTEXTLENGTH, 0, 0)) - selected + taken.size() <= kWhole) {
    native(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(taken.c_str()));
    return;
  }
  if (windowed_ && all_)
    replaceInFull(0, full_.size(), taken);
  else
    replaceInFull(start_ + sel.first, selected, taken);
}

void EditField::PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    auto* chars = static_cast<wchar_t*>(GlobalLock(data));
    text.copy(chars, text.size());
    chars[text.size()] = L'\0';
    GlobalUnlock(data);
    if (!SetClipboardData(CF_UNICODETEXT, data)) GlobalFree(data);
  }
  CloseClipboard();
}

void EditField::copyOut(bool cut) {
  PutOnClipboard(edit_, full_);
  if (cut && !(GetWindowLongW(edit_, GWL_STYLE) & ES_READONLY)) replaceInFull(0, full_.size(), L"");
}

// Control characters below a space are commands (Backspace, Control+C),
// except the line breaks; a surrogate half is no text on its own. A key
// that inserts nothing changes nothing.
bool EditField::typed(wchar_t c) {
  if ((c < L' ' && c != L'\r' && c != L'\n') || (c >= 0xD800 && c <= 0xDFFF)) return false;
  const std::string text = FromWide(std::wstring(1, c));
  const std::string taken = events_.Inserting(text);
  if (taken == text) return false;
  if (!taken.empty()) {
    const std::wstring wide = ToWide(taken);
    native(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
    afterNative();
  }
  return true;
}

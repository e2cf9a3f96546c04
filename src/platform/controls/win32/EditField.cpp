/*
 * Intercepts the messages of an EDIT control and answers them from a longer text when the control
 * holds just a part of it. Proc passes a message to handle, which either deals with it or sends it
 * down the chain through native and then has afterNative carry the control's edit into window_.
 * Positions from the control count within the part; adding window_.start() makes them positions in
 * the whole text. fitHolding switches between holding whole and holding a part as the length
 * changes. syncing_ is set while the code itself rewrites the control, so that such changes are
 * not taken for the user's.
 */
#include "EditField.h"

#include <commctrl.h>

#include <algorithm>

#include "Win32Convert.h"

namespace {

// Texts up to this many characters the control holds whole.
constexpr std::size_t kWhole = 16384;
// As showPart's anchor: no selection, just a caret.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// wchar_t is UTF-16 on Windows, as the window's text is.
const wchar_t* Wide(const TextWindow::Text& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
TextWindow::Text Units(const std::wstring& text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

}  // namespace

// The subclass keeps a plain pointer to this object, and Proc with id 0 identifies it, so removal
// must name the same pair.
EditField::EditField(HWND edit, native::ControlEvents& events) : edit_(edit), events_(events), window_(kWhole) {
  SetWindowSubclass(edit_, Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

EditField::~EditField() {
  if (IsWindow(edit_)) RemoveWindowSubclass(edit_, Proc, 0);
}

LRESULT CALLBACK EditField::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  // Removed before self is used. The window may go before this object does; the destructor then
  // finds no window and leaves the subclass alone.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, Proc, 0);
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  return reinterpret_cast<EditField*>(self)->handle(message, wParam, lParam);
}

// Goes past handle. Sent as an ordinary message, WM_GETTEXT would come back with the whole text
// instead of the control's part.
LRESULT EditField::native(UINT message, WPARAM wParam, LPARAM lParam) const {
  return DefSubclassProc(edit_, message, wParam, lParam);
}

LRESULT EditField::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETTEXT: {
      if (!window_.windowed()) break;
      // Must come before the subtraction below, which would wrap at zero. The count includes the
      // terminator: with 10 and a text of 25, 9 characters are copied, the null goes to index 9
      // and 9 is returned.
      if (wParam == 0) return 0;
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      const std::size_t copied = std::min<std::size_t>(wParam - 1, window_.full().size());
      std::copy_n(Wide(window_.full()), copied, buffer);
      buffer[copied] = L'\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
      if (!window_.windowed()) break;
      return static_cast<LRESULT>(window_.full().size());
    case WM_SETTEXT: setFull(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L""); return TRUE;
    case WM_PASTE: paste(); return 0;
    case WM_CHAR:
      if (typed(static_cast<wchar_t>(wParam))) return 0;
      if (window_.windowed() && wParam == 1) {  // Control+A
        // native skips the EM_SETSEL case below, so the flag for the whole text is set by hand.
        native(EM_SETSEL, 0, -1);
        window_.setAll(true);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (window_.windowed() && (wParam == VK_HOME || wParam == VK_END)) {
        const std::pair<DWORD, DWORD> sel = selection();
        // With Shift held, the selection's start is kept as a position in the whole text: a part
        // starting at 5000 with a selection from 20 gives 5020. The part is about to change, so 20
        // alone would lose its meaning.
        const std::size_t anchor = GetKeyState(VK_SHIFT) < 0 ? window_.start() + sel.first : kNone;
        window_.setAll(false);
        showPart(wParam == VK_HOME ? 0 : window_.full().size(), anchor);
        return 0;
      }
      break;
    case WM_COPY:
    case WM_CUT:
      // The control's own copy would take just the part it holds.
      if (window_.windowed() && window_.all()) {
        copyOut(message == WM_CUT);
        return 0;
      }
      break;
    case EM_SETSEL: {
      // The dialog manager selects all of a field that Tab brings the focus to.
      const LRESULT result = native(message, wParam, lParam);
      if (window_.windowed() && !syncing_) {
        const std::pair<DWORD, DWORD> sel = selection();
        window_.setAll(sel.first == 0 && sel.second == window_.shown() && window_.shown() > 0);
      }
      return result;
    }
    default: break;
  }
  // The control acts first, so that afterNative reads the text and caret as the message left them.
  // Key presses count too, since arrows move the caret and Delete edits.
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

TextWindow::Text EditField::part() const {
  const auto length = static_cast<std::size_t>(native(WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  const auto copied = static_cast<std::size_t>(native(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  // The copied count leaves out the terminator, for which one extra character was reserved.
  text.resize(copied);
  return Units(text);
}

std::pair<DWORD, DWORD> EditField::selection() const {
  DWORD first = 0, last = 0;
  native(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
  return {first, last};
}

void EditField::setNative(const TextWindow::Text& text) const {
  native(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text)));
}

void EditField::setFull(const wchar_t* text) {
  TextWindow::Text whole = Units(text);
  if (window_.Set(whole)) {
    showPart(0, kNone);  // where the control puts the caret
    return;
  }
  syncing_ = true;
  setNative(whole);
  syncing_ = false;
}

void EditField::showPart(std::size_t caret, std::size_t anchor) {
  const TextWindow::Text shown = window_.PartAround(caret);
  syncing_ = true;
  setNative(shown);
  // Read after PartAround has chosen the part: caret 9000 in a part starting at 8000 becomes 1000.
  // The selection is set after the text, because setting the text resets it.
  const std::size_t at = caret - window_.start();
  const std::size_t from = anchor == kNone ? at : window_.InPart(anchor);
  native(EM_SETSEL, from, static_cast<LPARAM>(at));
  native(EM_SCROLLCARET, 0, 0);
  syncing_ = false;
}

void EditField::fitHolding() {
  if (window_.ShouldHoldWhole()) {
    // Taken as a position in the whole text before Release, after which the part's start no longer
    // applies.
    const std::size_t caret = window_.start() + selection().second;
    const TextWindow::Text whole = window_.Release();
    syncing_ = true;
    setNative(whole);
    native(EM_SETSEL, caret, static_cast<LPARAM>(caret));
    syncing_ = false;
  } else if (window_.ShouldWindow(static_cast<std::size_t>(native(WM_GETTEXTLENGTH, 0, 0)))) {
    // Read before showPart replaces the text. The control still holds everything here, so these
    // already are positions in the whole text.
    const std::pair<DWORD, DWORD> sel = selection();
    window_.Take(part());
    showPart(sel.second, sel.first);
  }
}

// The control's own edits change the part: the whole text follows. At an
// end of the part with more text beyond it, the part moves along.
void EditField::afterNative() {
  if (syncing_) return;
  if (!window_.windowed()) {
    fitHolding();
    return;
  }
  const TextWindow::Text shown = part();
  if (!window_.Shows(shown)) {
    window_.PartEdited(shown);
    fitHolding();
    // The edit may have made the text short enough for the control to hold whole again; then there
    // is no part left to move.
    if (!window_.windowed()) return;
  }
  const std::pair<DWORD, DWORD> sel = selection();
  if (window_.all() && !(sel.first == 0 && sel.second == window_.shown())) window_.setAll(false);
  // Moving the part with no anchor would drop the user's selection, so it moves for a bare caret
  // only.
  if (sel.first != sel.second) return;
  if (window_.AtEdge(sel.first)) showPart(window_.start() + sel.first, kNone);
}

void EditField::replaceInFull(std::size_t from, std::size_t length, const TextWindow::Text& text) {
  if (!window_.windowed()) window_.Take(part());
  window_.Replace(from, length, text);
  // The caret goes behind the inserted text: 40 characters put in at 100 leave it at 140. Fitting
  // comes last, as the replacement may have shortened the text.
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
      // Copied while locked: the memory stays the clipboard's and may go once it is closed.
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
  // Asks about the length after the paste: 16000 characters with 500 selected and 300 taken make
  // 15800. The selection lies within the text, so the subtraction cannot wrap.
  if (!window_.windowed() &&
      window_.FitsWhole(static_cast<std::size_t>(native(WM_GETTEXTLENGTH, 0, 0)) - selected + taken.size())) {
    native(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(taken.c_str()));
    return;
  }
  // With everything selected, the control's selection spans just its part; the range must be the
  // whole text's.
  if (window_.windowed() && window_.all())
    replaceInFull(0, window_.full().size(), Units(taken));
  else
    replaceInFull(window_.start() + sel.first, selected, Units(taken));
}

void EditField::PutOnClipboard(HWND owner, const wchar_t* text, std::size_t length) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t))) {
    auto* chars = static_cast<wchar_t*>(GlobalLock(data));
    std::copy_n(text, length, chars);
    chars[length] = L'\0';
    GlobalUnlock(data);
    // On success the system owns the memory and it must not be freed here; on failure it is still
    // ours.
    if (!SetClipboardData(CF_UNICODETEXT, data)) GlobalFree(data);
  }
  CloseClipboard();
}

void EditField::copyOut(bool cut) {
  PutOnClipboard(edit_, Wide(window_.full()), window_.full().size());
  if (cut && !(GetWindowLongW(edit_, GWL_STYLE) & ES_READONLY)) replaceInFull(0, window_.full().size(), {});
}

// Control characters below a space are commands (Backspace, Control+C),
// except the line breaks; a surrogate half is no text on its own. A key
// that inserts nothing changes nothing.
bool EditField::typed(wchar_t c) {
  if ((c < L' ' && c != L'\r' && c != L'\n') || (c >= 0xD800 && c <= 0xDFFF)) return false;
  const std::string text = FromWide(std::wstring(1, c));
  const std::string taken = events_.Inserting(text);
  // Unchanged text is left to the control, which inserts it as usual. Otherwise the key ends here,
  // even when nothing is taken.
  if (taken == text) return false;
  if (!taken.empty()) {
    const std::wstring wide = ToWide(taken);
    native(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
    // The replacement went through native, past the follow-up in handle, so the whole text is
    // brought up to date here.
    afterNative();
  }
  return true;
}

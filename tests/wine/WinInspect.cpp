// wininspect: looks at the windows of the wine session it runs in, from
// outside the program under test. Prints UTF-8, one line per window.
//   wininspect top                 every visible top-level window: handle, class,
//                                  caption, outer rectangle, client origin and size,
//                                  "min" when minimised, the system's dpi, the
//                                  scroll bars shown ("h", "v", "hv" or nothing)
//   wininspect children CAPTION    the child windows of the top-level window of
//                                  that caption: handle, class, id, text, rectangle,
//                                  visible or hidden; for an icon's place, "icon"
//                                  when it holds one, else "no-icon"
//   wininspect close CAPTION       asks that window to close (WM_CLOSE)
// Exit code 1 when no window has the caption.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The text through the window's own message, as a screen reader would ask.
std::wstring TextOf(HWND w) {
  const auto length = SendMessageW(w, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(w, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::wstring ClassOf(HWND w) {
  wchar_t name[256] = {};
  GetClassNameW(w, name, 256);
  return name;
}

// Tabs and line breaks inside a text would break the line format.
std::string Field(const std::wstring& text) {
  std::wstring clean;
  for (wchar_t c : text) {
    if (c == L'\t') clean += L"\\t";
    else if (c == L'\n') clean += L"\\n";
    else if (c == L'\r') clean += L"\\r";
    else clean += c;
  }
  return Utf8(clean);
}

std::vector<HWND> TopLevel() {
  std::vector<HWND> found;
  EnumWindows([](HWND w, LPARAM list) -> BOOL {
    if (IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND Find(const std::wstring& caption) {
  for (HWND w : TopLevel())
    if (TextOf(w) == caption) return w;
  return nullptr;
}

void PrintTop() {
  for (HWND w : TopLevel()) {
    RECT r;
    GetWindowRect(w, &r);
    RECT c;
    GetClientRect(w, &c);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    std::printf("%p\t%s\t%s\t%ld %ld %ld %ld\t%ld %ld %ld %ld\t%s\t%u\t%s%s\n", static_cast<void*>(w),
                Field(ClassOf(w)).c_str(), Field(TextOf(w)).c_str(), r.left, r.top, r.right - r.left,
                r.bottom - r.top, origin.x, origin.y, c.right, c.bottom, IsIconic(w) ? "min" : "normal",
                GetDpiForSystem(), style & WS_HSCROLL ? "h" : "", style & WS_VSCROLL ? "v" : "");
  }
}

void PrintChildren(HWND parent) {
  EnumChildWindows(parent, [](HWND w, LPARAM) -> BOOL {
    RECT r;
    GetWindowRect(w, &r);
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    const bool iconFrame = ClassOf(w) == L"Static" && (style & SS_TYPEMASK) == SS_ICON;
    const char* icon = !iconFrame ? "" : SendMessageW(w, STM_GETICON, 0, 0) ? " icon" : " no-icon";
    std::printf("%p\t%s\t%d\t%s\t%ld %ld %ld %ld\t%s%s\n", static_cast<void*>(w), Field(ClassOf(w)).c_str(),
                GetDlgCtrlID(w) & 0xFFFF, Field(TextOf(w)).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                IsWindowVisible(w) ? "visible" : "hidden", icon);
    return TRUE;
  }, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"top") {
    PrintTop();
    return 0;
  }
  if ((command == L"children" || command == L"close") && argc > 2) {
    HWND w = Find(argv[2]);
    if (!w) return 1;
    if (command == L"children") PrintChildren(w);
    else PostMessageW(w, WM_CLOSE, 0, 0);
    return 0;
  }
  std::fprintf(stderr, "usage: wininspect top | children CAPTION | close CAPTION\n");
  return 2;
}

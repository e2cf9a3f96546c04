// wininspect: looks at the windows of the wine session it runs in, from
// outside the program under test. Prints UTF-8, one line per window.
//   wininspect top [all]           every visible (or every) top-level window: handle, class,
//                                  caption, outer rectangle, client origin and size,
//                                  "min" when minimised, the system's dpi, the
//                                  scroll bars shown ("h", "v", "hv" or nothing)
//   wininspect children CAPTION [CLASS]
//                                  the child windows of the top-level window of
//                                  that caption (and class): handle, class, id, text, rectangle,
//                                  visible or hidden; for an icon's place, "icon"
//                                  when it holds one, else "no-icon"
//   wininspect names CAPTION       what the system's accessibility layer (oleacc)
//                                  says of each child of that window: handle,
//                                  class, text, accessible name ("-" for none),
//                                  role number and role text
//   wininspect picture CAPTION     the accessible object of that window's picture (its
//                                  zeichnen.Image child), as a screen reader gets it:
//                                  role number, role text, name, description
//   wininspect listen CAPTION      prints "ready", then a line "description" for each
//                                  EVENT_OBJECT_DESCRIPTIONCHANGE of that window's picture,
//                                  until its standard input ends
//   wininspect activate CAPTION    makes that window the foreground window, as a script
//                                  or another program may (SetForegroundWindow)
//   wininspect close CAPTION       asks that window to close (WM_CLOSE)
// Exit code 1 when no window has the caption.
#include <windows.h>
#include <oleacc.h>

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

std::vector<HWND> TopLevel(bool hidden = false) {
  struct Found {
    bool hidden;
    std::vector<HWND> windows;
  } found{hidden, {}};
  EnumWindows([](HWND w, LPARAM list) -> BOOL {
    auto* f = reinterpret_cast<Found*>(list);
    if (f->hidden || IsWindowVisible(w)) f->windows.push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

HWND Find(const std::wstring& caption, const std::wstring& windowClass) {
  for (HWND w : TopLevel())
    if (TextOf(w) == caption && (windowClass.empty() || ClassOf(w) == windowClass)) return w;
  return nullptr;
}

void PrintTop(bool hidden) {
  for (HWND w : TopLevel(hidden)) {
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

// The child's client object as a screen reader gets it from the window.
void PrintNames(HWND parent) {
  EnumChildWindows(parent, [](HWND w, LPARAM) -> BOOL {
    IAccessible* accessible = nullptr;
    std::wstring name = L"-";
    std::wstring roleText;
    long role = -1;
    const HRESULT got = AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&accessible));
    if (got == S_OK) {
      VARIANT self;
      VariantInit(&self);
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      BSTR text = nullptr;
      if (accessible->get_accName(self, &text) == S_OK && text) name = text;
      SysFreeString(text);
      VARIANT value;
      VariantInit(&value);
      if (accessible->get_accRole(self, &value) == S_OK && value.vt == VT_I4) {
        role = value.lVal;
        wchar_t buffer[128] = {};
        GetRoleTextW(static_cast<DWORD>(role), buffer, 128);
        roleText = buffer;
      }
      accessible->Release();
    }
    std::printf("%p\t%s\t%s\t%s\t%ld\t%s\n", static_cast<void*>(w), Field(ClassOf(w)).c_str(), Field(TextOf(w)).c_str(),
                Field(name).c_str(), role, Field(roleText).c_str());
    return TRUE;
  }, 0);
}

HWND Picture(HWND form) { return FindWindowExW(form, nullptr, L"zeichnen.Image", nullptr); }

int PrintPicture(HWND form) {
  HWND picture = Picture(form);
  IAccessible* accessible = nullptr;
  if (!picture || AccessibleObjectFromWindow(picture, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&accessible)) != S_OK)
    return 1;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  VariantInit(&role);
  long roleNumber = -1;
  wchar_t roleText[128] = {};
  if (accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4) {
    roleNumber = role.lVal;
    GetRoleTextW(static_cast<DWORD>(roleNumber), roleText, 128);
  }
  const auto text = [&](HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    BSTR value = nullptr;
    std::wstring out = L"-";
    if ((accessible->*get)(self, &value) == S_OK && value) out = value;
    SysFreeString(value);
    return out;
  };
  const std::wstring name = text(&IAccessible::get_accName);
  const std::wstring description = text(&IAccessible::get_accDescription);
  accessible->Release();
  std::printf("%ld\t%s\t%s\t%s\n", roleNumber, Field(roleText).c_str(), Field(name).c_str(),
              Field(description).c_str());
  return 0;
}

HWND listened = nullptr;

void CALLBACK NoteEvent(HWINEVENTHOOK, DWORD, HWND w, LONG object, LONG child, DWORD, DWORD) {
  if (w == listened && object == OBJID_CLIENT && child == CHILDID_SELF) {
    std::printf("description\n");
    std::fflush(stdout);
  }
}

// Out of context: the events come to this thread's message loop, from
// another process, as a screen reader gets them.
int Listen(HWND form) {
  listened = Picture(form);
  if (!listened) return 1;
  DWORD process = 0;
  GetWindowThreadProcessId(listened, &process);
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                                       NoteEvent, process, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) return 1;
  const DWORD self = GetCurrentThreadId();
  HANDLE reader = CreateThread(
      nullptr, 0,
      [](void* main) -> DWORD {
        char buffer[64];
        DWORD read = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        }
        PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(main)), WM_QUIT, 0, 0);
        return 0;
      },
      reinterpret_cast<void*>(static_cast<ULONG_PTR>(self)), 0, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  UnhookWinEvent(hook);
  WaitForSingleObject(reader, INFINITE);
  CloseHandle(reader);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"top") {
    PrintTop(argc > 2 && std::wstring(argv[2]) == L"all");
    return 0;
  }
  if (command == L"names" && argc > 2) {
    HWND w = Find(argv[2], L"");
    if (!w) return 1;
    CoInitialize(nullptr);
    PrintNames(w);
    CoUninitialize();
    return 0;
  }
  if ((command == L"picture" || command == L"listen") && argc > 2) {
    HWND w = Find(argv[2], L"");
    if (!w) return 1;
    CoInitialize(nullptr);
    const int result = command == L"picture" ? PrintPicture(w) : Listen(w);
    CoUninitialize();
    return result;
  }
  if ((command == L"children" || command == L"activate" || command == L"close") && argc > 2) {
    HWND w = Find(argv[2], argc > 3 ? argv[3] : L"");
    if (!w) return 1;
    if (command == L"activate") return SetForegroundWindow(w) ? 0 : 3;
    if (command == L"children") PrintChildren(w);
    else PostMessageW(w, WM_CLOSE, 0, 0);
    return 0;
  }
  std::fprintf(stderr,
               "usage: wininspect top | children CAPTION [CLASS] | names CAPTION | picture CAPTION | listen CAPTION | "
               "activate CAPTION | close CAPTION\n");
  return 2;
}

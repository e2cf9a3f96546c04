/*
 * Names and registers the program's window classes and pumps the thread's messages. A class name
 * joins one shared prefix to a role, and the message loop uses the same name to recognise a form.
 * The prefix must therefore be settled before the first class is registered: a later change leaves
 * existing forms unrecognised, and their keyboard navigation stops.
 */
#include "WindowSystem.h"

#include "Win32Control.h"
#include "Win32Convert.h"
#include "Win32Error.h"

namespace {

std::wstring& Prefix() {
  static std::wstring prefix = [] {
    wchar_t path[MAX_PATH] = {};
    // The call fills path before the string copies it; its result is the length, 0 on failure,
    // which gives an empty prefix.
    const std::wstring file(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    const std::wstring base = file.substr(file.find_last_of(L"\\/") + 1);
    // "C:\bin\zeichnen.exe" becomes "zeichnen"; without a dot the whole name stays.
    return base.substr(0, base.rfind(L'.'));
  }();
  return prefix;
}

struct Icons {
  HICON large;
  HICON small;
};

// The program's icon is its resource MAINICON; test programs have none.
// Loaded once for all the program's classes: each load makes icons anew.
const Icons& ProgramIcons() {
  static const Icons icons = [] {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    Icons loaded{static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)),
                 static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0))};
    if (!loaded.large) loaded.large = LoadIconW(nullptr, IDI_APPLICATION);
    return loaded;
  }();
  return icons;
}

}  // namespace

void SetClassPrefix(const std::string& programName) {
  if (!programName.empty()) Prefix() = ToWide(programName);
}

std::wstring ClassName(const wchar_t* role) { return Prefix() + L"." + role; }

std::wstring RegisteredClass(const wchar_t* role, WNDPROC proc, UINT style, int extraBytes) {
  std::wstring name = ClassName(role);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A class already registered keeps its first procedure, style and extra bytes; those passed now
  // are ignored.
  if (GetClassInfoExW(instance, name.c_str(), &wc)) return name;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extraBytes;
  wc.hInstance = instance;
  wc.hIcon = ProgramIcons().large;
  wc.hIconSm = ProgramIcons().small;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) throw Win32Error("RegisterClassEx");
  return name;
}

void RunMessageLoop() {
  MSG msg;
  // GetMessage returns 0 for WM_QUIT and -1 on an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (HandleDialogKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool HandleDialogKeys(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  wchar_t name[256] = {};
  if (!root || !GetClassNameW(root, name, 256) || ClassName(L"Form") != name) return false;
  // Enter on a focused button is the shared button's to answer: the dialog
  // manager presses it only when Tab brought the focus there.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
    if (Win32Control* control = Win32Control::Of(msg.hwnd); control && control->EnterPressed()) return true;
  }
  // True means the message has already been processed, so the caller must not translate or
  // dispatch it again.
  return IsDialogMessageW(root, &msg) != FALSE;
}

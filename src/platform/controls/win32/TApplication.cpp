#include "TApplication.h"

#include <windows.h>
#include <commctrl.h>

#include "EventGuard.h"
#include "Win32Access.h"
#include "Win32Convert.h"
#include "Win32Form.h"

// The application's own window: never seen itself (no size, no frame), it is
// the program's one task bar button, titled with the application's title.
// The forms are owned by it, so they have no button of their own, and
// minimising one minimises the application.
struct TApplication::Impl {
  ~Impl() {
    if (window && IsWindow(window)) DestroyWindow(window);
  }

  bool initialized = false;
  HWND window = nullptr;
};

namespace {

constexpr wchar_t kApplicationClass[] = L"ZeichnenApplication";

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TForm* main = Application ? Application->MainForm() : nullptr;
  HWND form = main ? WindowOf(*main) : nullptr;
  switch (message) {
    case WM_SYSCOMMAND:
      // The task bar button restores the application and its main form with it.
      if ((wParam & 0xFFF0) == SC_RESTORE && form && IsIconic(form)) ShowWindow(form, SW_RESTORE);
      break;
    case WM_SETFOCUS:
      // The keyboard belongs to the main form, unless a message has disabled it.
      if (form && IsWindowVisible(form) && IsWindowEnabled(form) && !IsIconic(form)) {
        SetActiveWindow(form);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing the task bar button closes the main form, which ends the program.
      if (main) main->Close();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateApplicationWindow() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ApplicationProc;
  wc.hInstance = instance;
  SetProgramIcons(wc);
  wc.lpszClassName = kApplicationClass;
  if (!RegisterClassExW(&wc)) throw Win32Error("RegisterClassEx");
  // No caption and no size: nothing of it shows but its task bar button. It
  // sits at the screen's centre, where ownerless messages are centred too.
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  HWND window = CreateWindowExW(WS_EX_APPWINDOW, kApplicationClass, L"", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                                0, 0, nullptr, nullptr, instance, nullptr);
  if (!window) throw Win32Error("CreateWindowEx");
  return window;
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() { forms_.clear(); }

void TApplication::SetProgramName(const std::string& name) { programName_ = name; }

void TApplication::Initialize() {
  if (impl_->initialized) return;
  impl_->initialized = true;
  // The manifest asks for this already; programs without it (the tests) ask here.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  impl_->window = CreateApplicationWindow();
  SetWindowTextUtf8(impl_->window, title_);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (impl_->window) SetWindowTextUtf8(impl_->window, title);
}

void TApplication::Run() {
  if (!mainForm_ || !impl_->initialized) return;
  ShowWindow(impl_->window, SW_SHOWNOACTIVATE);
  mainForm_->Show();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (HandleDialogKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ShowWindow(impl_->window, SW_HIDE);
}

HWND ApplicationWindow() { return Application ? Application->impl().window : nullptr; }

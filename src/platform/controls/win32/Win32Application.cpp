#include <windows.h>

#include <commctrl.h>

#include <string>

#include "Native.h"
#include "Win32Convert.h"
#include "Win32Form.h"
#include "WindowSystem.h"

namespace {

// The application's own window: never seen itself (no size, no frame), it is
// the program's one task bar button, titled with the application's title.
// The forms are owned by it, so they have no button of their own, and
// minimising one minimises the application.
class Win32Application final : public native::Application {
 public:
  Win32Application(const std::string& programName, native::ApplicationEvents& events) : events_(events) {
    SetClassPrefix(programName);
    // The manifest asks for this already; programs without it (the tests) ask here.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // No caption and no size: nothing of it shows but its task bar button. It
    // sits at the screen's centre, where ownerless messages are centred too.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    window_ = CreateWindowExW(WS_EX_APPWINDOW, RegisteredClass(L"Application", Proc).c_str(), L"",
                              WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    // The program's first window: where the system makes none, there is no
    // display to show the program on (wine without an X display, a session
    // without a desktop).
    if (!window_)
      native::EndForMissing(programName, native::Missing::Display,
                            "the window system made no window: CreateWindowEx failed, error " +
                                std::to_string(GetLastError()));
  }
  ~Win32Application() override {
    if (IsWindow(window_)) DestroyWindow(window_);
  }

  HWND window() const { return window_; }

  void SetProgramName(const std::string& name) override { SetClassPrefix(name); }
  void SetTitle(const std::string& title) override { SetWindowTextUtf8(window_, title); }
  void SetMainForm(native::Form& form) override { mainForm_ = static_cast<Win32Form&>(form).hwnd(); }

  void Run(const std::function<void()>& started) override {
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    started();
    RunMessageLoop();
    ShowWindow(window_, SW_HIDE);
  }

  void Quit() override { PostQuitMessage(0); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<Win32Application>(hwnd, message, lParam);
    if (self && self->handle(message, wParam)) return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  // True when the message is handled.
  bool handle(UINT message, WPARAM wParam) {
    switch (message) {
      case WM_SYSCOMMAND:
        // The task bar button restores the application and its main form with it.
        if ((wParam & 0xFFF0) == SC_RESTORE && mainForm_ && IsIconic(mainForm_)) ShowWindow(mainForm_, SW_RESTORE);
        return false;
      case WM_SETFOCUS:
        // The keyboard belongs to the main form, unless a message has disabled it.
        if (mainForm_ && IsWindowVisible(mainForm_) && IsWindowEnabled(mainForm_) && !IsIconic(mainForm_)) {
          SetActiveWindow(mainForm_);
          return true;
        }
        return false;
      case WM_CLOSE:
        // Closing the task bar button asks the application to close.
        events_.CloseRequested();
        return true;
      default: return false;
    }
  }

  native::ApplicationEvents& events_;
  HWND window_ = nullptr;
  HWND mainForm_ = nullptr;
};

}  // namespace

std::unique_ptr<native::Application> native::MakeApplication(const std::string& programName,
                                                             ApplicationEvents& events) {
  return std::make_unique<Win32Application>(programName, events);
}

// The application makes the forms: they are owned by its window.
std::unique_ptr<native::Form> native::MakeForm(FormEvents& events, Application* application) {
  HWND owner = application ? static_cast<Win32Application*>(application)->window() : nullptr;
  return std::make_unique<Win32Form>(events, owner);
}

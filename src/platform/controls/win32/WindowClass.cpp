/*
 * Registers a window class under the program's name, a dot and a role, the first time its name is
 * asked for. The program name is one shared string, so after it changes the next request registers
 * a second class under the new name.
 */
#include "WindowClass.h"

#include "Win32Convert.h"
#include "Win32Error.h"

namespace {

std::wstring& ProgramName() {
  static std::wstring name = [] {
    wchar_t path[MAX_PATH] = {};
    const std::wstring file(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    // With no separator, npos + 1 wraps to 0 and the whole string is kept; C:\app\tool.exe gives
    // tool.
    const std::wstring base = file.substr(file.find_last_of(L"\\/") + 1);
    return base.substr(0, base.rfind(L'.'));
  }();
  return name;
}

}  // namespace

std::wstring WindowClass::NameOf(const wchar_t* role) { return ProgramName() + L"." + role; }

// An empty name keeps the current one.
void WindowClass::SetProgramName(const std::string& name) {
  if (!name.empty()) ProgramName() = ToWide(name);
}

const wchar_t* WindowClass::Name() {
  const std::wstring name = NameOf(role_);
  if (name == registered_) return registered_.c_str();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style_;
  wc.lpfnWndProc = proc_;
  wc.cbWndExtra = extraBytes_;
  wc.hInstance = instance;
  // The program's icon is its resource MAINICON; test programs have none.
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) throw Win32Error("RegisterClassEx");
  // Set only after success, so a failed registration is tried again on the next call.
  registered_ = name;
  return registered_.c_str();
}

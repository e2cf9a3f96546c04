#include "Native.h"
#include "Win32Convert.h"
#include "WindowSystem.h"

namespace {

// The form the user works in: the active window when it is one of the
// program's forms, else the main form; none before there is one.
HWND MessageOwner() {
  HWND active = GetActiveWindow();
  wchar_t name[256] = {};
  if (active && GetClassNameW(active, name, 256) && ClassName(L"Form") == name) return active;
  HWND main = MainFormWindow();
  return main && IsWindow(main) ? main : nullptr;
}

}  // namespace

// Owned by the form, the box stays above it and disables it while it is
// open (MB_APPLMODAL). Before there is a form, MB_TASKMODAL disables every
// window of the program instead; without an owner the box is centred on the
// screen. Its one OK button answers Enter and Escape.
void native::ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon) {
  HWND owner = MessageOwner();
  const UINT style = MB_OK | (owner ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND |
                     (icon == MessageIcon::Error ? MB_ICONERROR : 0);
  MessageBoxW(owner, ToWide(text).c_str(), ToWide(caption).c_str(), style);
}

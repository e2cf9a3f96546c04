#include "Native.h"
#include "Win32Convert.h"
#include "Win32Form.h"

// Owned by the form, the box stays above it and disables it while it is
// open (MB_APPLMODAL). Without one, MB_TASKMODAL disables every window of
// the program instead, and the box is centred on the screen. Its one OK
// button answers Enter and Escape.
void native::ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon, Form* owner) {
  HWND window = owner ? static_cast<Win32Form*>(owner)->hwnd() : nullptr;
  const UINT style = MB_OK | (window ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND |
                     (icon == MessageIcon::Error ? MB_ICONERROR : 0);
  MessageBoxW(window, ToWide(text).c_str(), ToWide(caption).c_str(), style);
}

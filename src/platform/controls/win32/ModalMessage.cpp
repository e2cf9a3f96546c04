#include "Native.h"
#include "Win32Convert.h"

// Without an owner the box is centred on the screen; MB_TASKMODAL disables
// every window of the program while it is open. Its one OK button answers
// Enter and Escape.
void native::ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon) {
  const UINT style = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | (icon == MessageIcon::Error ? MB_ICONERROR : 0);
  MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(caption).c_str(), style);
}

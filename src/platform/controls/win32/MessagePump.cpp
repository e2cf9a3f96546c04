/*
 * Pumps the thread's messages, giving a form's dialog keys precedence over normal dispatch.
 */
#include "MessagePump.h"

#include <string>

#include "WindowClass.h"

void RunMessageLoop() {
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on failure; both end the loop.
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
  return IsDialogMessageW(root, &msg) != FALSE;
}

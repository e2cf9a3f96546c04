#pragma once

#include <windows.h>

#include <string>

// What the program's windows share: their classes, named after the program
// and their role ("zeichnen.Form"), and the message loop. The program's name
// is the first part of a class name; until it is set, the program file's name.
void SetClassPrefix(const std::string& programName);
std::wstring ClassName(const wchar_t* role);
// Registers the role's class under the program's name unless it is already; its name.
std::wstring RegisteredClass(const wchar_t* role, WNDPROC proc, UINT style = 0, int extraBytes = 0);

// For a window procedure: the object CreateWindowEx was given, which the
// window's user data holds from WM_NCCREATE on. Null before.
template <class T>
T* WindowObject(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Handles the thread's messages until WM_QUIT.
void RunMessageLoop();
// For the message loops: lets the form of msg's window handle keyboard
// navigation first. False when the message is left to dispatch.
bool HandleDialogKeys(MSG& msg);

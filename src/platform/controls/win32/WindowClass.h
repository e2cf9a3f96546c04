#pragma once

#include <windows.h>

#include <string>

// One of the program's window classes, named after the program and the
// class's role ("zeichnen.Form"). It is registered on first use, and again
// once the program has another name.
class WindowClass {
 public:
  WindowClass(const wchar_t* role, WNDPROC proc, UINT style = 0, int extraBytes = 0)
      : role_(role), proc_(proc), style_(style), extraBytes_(extraBytes) {}

  // Registers the class under the program's name if it is not yet; its name.
  const wchar_t* Name();

  // The name of the role's class under the program's name.
  static std::wstring NameOf(const wchar_t* role);
  // The first part of every class name; until it is set, the program file's name.
  static void SetProgramName(const std::string& name);

 private:
  const wchar_t* role_;
  WNDPROC proc_;
  UINT style_;
  int extraBytes_;
  std::wstring registered_;
};

#pragma once

#include <windows.h>

#include <string>

// The program's window classes are named after the program and their role
// ("zeichnen.Form"). The program's name is the first part; until it is set,
// the program file's name.
void SetClassPrefix(const std::string& programName);
std::wstring ClassName(const wchar_t* role);
// Registers the role's class under the program's name unless it is already; its name.
std::wstring RegisteredClass(const wchar_t* role, WNDPROC proc, UINT style = 0, int extraBytes = 0);

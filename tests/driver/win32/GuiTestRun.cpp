#include "GuiTestRun.h"

#include <windows.h>

#include "Win32Convert.h"
#include "WindowSystem.h"

// The tests run in the test run's own X server under wine, which needs
// nothing of them before and after.
void GuiTestRun::Begin() {}

void GuiTestRun::End(int) {}

std::vector<std::string> GuiTestRun::WindowsLeft() {
  std::vector<std::string> left;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM list) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(w, name, 64);
        const std::wstring kind = name;
        if (kind == ClassName(L"Form") || kind == L"#32770")
          reinterpret_cast<std::vector<std::string>*>(list)->push_back(FromWide(kind) + " '" + WindowText(w) + "'");
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&left));
  return left;
}

// Win32 has no warning to drop.
void GuiTestRun::DropDialogWarnings(bool) {}

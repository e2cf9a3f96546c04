// How the program's window comes up: each control's window is made where it
// stays, with its font, and afterwards neither moved, resized, restacked nor
// given its font again. Under wine each of those makes the window tree's
// visible regions be worked out anew, which was most of the start's cost.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "Win32Access.h"
#include "Win32Convert.h"
#include "WindowDriver.h"

namespace {

// What one child window was asked to do from its creation on.
struct Seen {
  RECT created{};      // as CreateWindowEx was given it, in its parent's client area
  int placements = 0;  // moves and resizes
  int restacks = 0;    // changes of its place in the z-order
  int fonts = 0;       // WM_SETFONT
};

std::map<HWND, Seen>& Log() {
  static std::map<HWND, Seen> log;
  return log;
}

LRESULT CALLBACK OnCreate(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTW& c = *reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
    if (c.style & WS_CHILD) Log()[reinterpret_cast<HWND>(wParam)].created = RECT{c.x, c.y, c.x + c.cx, c.y + c.cy};
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT& m = *reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (const auto it = Log().find(m.hwnd); code == HC_ACTION && it != Log().end()) {
    Seen& seen = it->second;
    if (m.message == WM_SETFONT) ++seen.fonts;
    if (m.message == WM_WINDOWPOSCHANGING) {
      const UINT flags = reinterpret_cast<const WINDOWPOS*>(m.lParam)->flags;
      if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ++seen.placements;
      // Showing a window is not restacking it.
      if (!(flags & (SWP_NOZORDER | SWP_SHOWWINDOW))) ++seen.restacks;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string NameOf(HWND w) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  return FromWide(cls) + " \"" + WindowText(w) + "\"";
}

TEST(WindowStart, EachControlIsMadeInPlaceWithItsFontAndLeftThere) {
  Log().clear();
  HHOOK create = SetWindowsHookExW(WH_CBT, OnCreate, nullptr, GetCurrentThreadId());
  HHOOK message = SetWindowsHookExW(WH_CALLWNDPROC, OnMessage, nullptr, GetCurrentThreadId());
  ASSERT_NE(create, nullptr);
  ASSERT_NE(message, nullptr);
  {
    WindowDriver window;
    const bool shown = window.Shown();
    UnhookWindowsHookEx(message);
    UnhookWindowsHookEx(create);
    ASSERT_TRUE(shown);
    HWND form = WindowOf(window.Form());
    int children = 0;
    for (const auto& [w, seen] : Log()) {
      if (GetParent(w) != form) continue;
      ++children;
      SCOPED_TRACE(NameOf(w));
      RECT now;
      GetWindowRect(w, &now);
      MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&now), 2);
      EXPECT_TRUE(EqualRect(&now, &seen.created))
          << "made at (" << seen.created.left << ", " << seen.created.top << ") to (" << seen.created.right << ", "
          << seen.created.bottom << "), now at (" << now.left << ", " << now.top << ") to (" << now.right << ", "
          << now.bottom << ")";
      EXPECT_EQ(seen.placements, 0);
      EXPECT_EQ(seen.restacks, 0);
      EXPECT_EQ(seen.fonts, 1);
    }
    // The image, four labels, three buttons, four fields, the frame and its four items.
    EXPECT_EQ(children, 17);
  }
  Log().clear();
}

}  // namespace

// How the program's window comes up: the form and each control's window are
// made where they stay, with their fonts, and afterwards neither moved,
// resized, restacked nor given a font again; the scroll bars are not set
// while nothing scrolls. Under wine each of those makes the window tree's
// visible regions or the form's frame be worked out anew, which was most of
// the start's cost.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Win32Access.h"
#include "Win32Convert.h"
#include "WindowDriver.h"

namespace {

// What one window was asked to do from its creation on.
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
    // A child's place is in its parent's client area, a top-level window's on the screen.
    Log()[reinterpret_cast<HWND>(wParam)].created = RECT{c.x, c.y, c.x + c.cx, c.y + c.cy};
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

// The test program's own calls of a system function, counted while it
// lives: the entry of the program's import table is pointed at a counter.
// The system's DLLs call through their own tables and are not counted.
class ImportCounter {
 public:
  ImportCounter(const char* dll, const char* function) : slot_(slotOf(dll, function)) {}
  ImportCounter(const ImportCounter&) = delete;
  ImportCounter& operator=(const ImportCounter&) = delete;
  ~ImportCounter() {
    if (slot_) write(original_);
  }

  bool Found() const { return slot_ != nullptr; }
  // Points the entry at counting, which calls on through Original().
  void Count(void* counting) {
    original_ = *slot_;
    write(counting);
  }
  void* Original() const { return original_; }

 private:
  static void** slotOf(const char* dll, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
      if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
      for (; names->u1.AddressOfData; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        const auto* named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(named->Name), function) == 0)
          return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
    return nullptr;
  }
  void write(void* target) {
    DWORD was = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
    *slot_ = target;
    VirtualProtect(slot_, sizeof *slot_, was, &was);
  }

  void** slot_;
  void* original_ = nullptr;
};

struct Calls {
  int windowPlacements = 0;  // SetWindowPos
  int scrollBars = 0;        // SetScrollInfo
  int fontsMade = 0;         // CreateFontW
  int metrics = 0;           // GetTextMetricsW
  int images = 0;            // LoadImageW
};

Calls& Counted() {
  static Calls calls;
  return calls;
}

// The counters call on to the system's functions, which the table held.
ImportCounter* setWindowPos = nullptr;
ImportCounter* setScrollInfo = nullptr;
ImportCounter* createFont = nullptr;
ImportCounter* textMetrics = nullptr;
ImportCounter* loadImage = nullptr;

BOOL WINAPI CountSetWindowPos(HWND w, HWND after, int x, int y, int cx, int cy, UINT flags) {
  ++Counted().windowPlacements;
  return reinterpret_cast<decltype(&SetWindowPos)>(setWindowPos->Original())(w, after, x, y, cx, cy, flags);
}

int WINAPI CountSetScrollInfo(HWND w, int bar, LPCSCROLLINFO info, BOOL redraw) {
  ++Counted().scrollBars;
  return reinterpret_cast<decltype(&SetScrollInfo)>(setScrollInfo->Original())(w, bar, info, redraw);
}

HFONT WINAPI CountCreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                              DWORD underline, DWORD strikeOut, DWORD charSet, DWORD precision, DWORD clip,
                              DWORD quality, DWORD pitch, LPCWSTR face) {
  ++Counted().fontsMade;
  return reinterpret_cast<decltype(&CreateFontW)>(createFont->Original())(
      height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet, precision, clip, quality,
      pitch, face);
}

BOOL WINAPI CountGetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
  ++Counted().metrics;
  return reinterpret_cast<decltype(&GetTextMetricsW)>(textMetrics->Original())(dc, metrics);
}

HANDLE WINAPI CountLoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  ++Counted().images;
  return reinterpret_cast<decltype(&LoadImageW)>(loadImage->Original())(instance, name, type, cx, cy, flags);
}

std::string NameOf(HWND w) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  return FromWide(cls) + " \"" + WindowText(w) + "\"";
}

std::string Text(const RECT& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%ld, %ld) to (%ld, %ld)", r.left, r.top, r.right, r.bottom);
  return text;
}

TEST(WindowStart, EachWindowIsMadeInPlaceWithItsFontAndLeftThere) {
  Log().clear();
  Counted() = Calls{};
  ImportCounter placements("user32.dll", "SetWindowPos");
  ImportCounter scrollBars("user32.dll", "SetScrollInfo");
  ImportCounter fonts("gdi32.dll", "CreateFontW");
  ImportCounter metrics("gdi32.dll", "GetTextMetricsW");
  ImportCounter images("user32.dll", "LoadImageW");
  ASSERT_TRUE(placements.Found() && scrollBars.Found() && fonts.Found() && metrics.Found() && images.Found())
      << "the program imports them no longer: count its calls another way";
  setWindowPos = &placements;
  setScrollInfo = &scrollBars;
  createFont = &fonts;
  textMetrics = &metrics;
  loadImage = &images;
  placements.Count(reinterpret_cast<void*>(&CountSetWindowPos));
  scrollBars.Count(reinterpret_cast<void*>(&CountSetScrollInfo));
  fonts.Count(reinterpret_cast<void*>(&CountCreateFontW));
  metrics.Count(reinterpret_cast<void*>(&CountGetTextMetricsW));
  images.Count(reinterpret_cast<void*>(&CountLoadImageW));
  HHOOK create = SetWindowsHookExW(WH_CBT, OnCreate, nullptr, GetCurrentThreadId());
  HHOOK message = SetWindowsHookExW(WH_CALLWNDPROC, OnMessage, nullptr, GetCurrentThreadId());
  ASSERT_NE(create, nullptr);
  ASSERT_NE(message, nullptr);
  {
    WindowDriver window;
    const bool shown = window.Shown();
    UnhookWindowsHookEx(message);
    UnhookWindowsHookEx(create);
    const Calls calls = Counted();
    ASSERT_TRUE(shown);
    HWND form = WindowOf(window.Form());
    {
      SCOPED_TRACE("the form");
      ASSERT_EQ(Log().count(form), 1u) << "the form's window was made before the form";
      const Seen& seen = Log()[form];
      RECT now;
      GetWindowRect(form, &now);
      EXPECT_TRUE(EqualRect(&now, &seen.created)) << "made at " << Text(seen.created) << ", now at " << Text(now);
      EXPECT_EQ(seen.placements, 0);
    }
    int children = 0;
    for (const auto& [w, seen] : Log()) {
      if (GetParent(w) != form) continue;
      ++children;
      SCOPED_TRACE(NameOf(w));
      RECT now;
      GetWindowRect(w, &now);
      MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&now), 2);
      EXPECT_TRUE(EqualRect(&now, &seen.created)) << "made at " << Text(seen.created) << ", now at " << Text(now);
      EXPECT_EQ(seen.placements, 0);
      EXPECT_EQ(seen.restacks, 0);
      EXPECT_EQ(seen.fonts, 1);
    }
    // The image, four labels, three buttons, four fields, the frame and its four items.
    EXPECT_EQ(children, 17);
    // The controls take up less than the form's client area.
    RECT client;
    GetClientRect(form, &client);
    ASSERT_GE(client.right, MulDiv(736, DpiOf(window.Form()), 96));
    ASSERT_GE(client.bottom, MulDiv(416, DpiOf(window.Form()), 96));
    EXPECT_EQ(calls.windowPlacements, 0);
    EXPECT_EQ(calls.scrollBars, 0);
    // A font's line height is asked once, not for each text measured in it.
    EXPECT_GT(calls.fontsMade, 0);
    EXPECT_LE(calls.metrics, calls.fontsMade);
    // The program's icons were loaded with the application's window, before
    // the form: its classes share them.
    EXPECT_EQ(calls.images, 0);
  }
  Log().clear();
}

}  // namespace

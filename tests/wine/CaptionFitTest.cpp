// Every caption of the window fits its control at the system's dpi, measured
// as the control draws it: with its own font (WM_GETFONT), against the width
// it has for text. caption_fit.py runs this at each dpi; ZEICHNEN_DPI names
// the one expected, so that a prefix left at another cannot pass unnoticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Win32Access.h"
#include "Win32Convert.h"
#include "WindowDriver.h"

namespace {

struct Caption {
  HWND window;
  std::wstring text;
};

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

// Client width less what the control draws beside its text: a push
// button's frame and focus rectangle, a radio item's circle and its gap, a
// group box's caption indent at both ends.
LONG TextRoom(HWND w) {
  RECT client;
  GetClientRect(w, &client);
  const UINT dpi = GetDpiForWindow(w);
  if (ClassOf(w) != L"Button") return client.right;
  switch (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: return client.right - 2 * (GetSystemMetricsForDpi(SM_CXEDGE, dpi) + 1);
    case BS_GROUPBOX: return client.right - 2 * MulDiv(8, static_cast<int>(dpi), 96);
    default: return client.right - GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) - MulDiv(4, static_cast<int>(dpi), 96);
  }
}

std::vector<Caption> Captions(HWND form) {
  std::vector<Caption> found;
  EnumChildWindows(
      form,
      [](HWND w, LPARAM list) -> BOOL {
        const std::wstring cls = ClassOf(w);
        const std::wstring text = ToWide(WindowText(w));
        if ((cls == L"Button" || cls == L"Static") && !text.empty() && IsWindowVisible(w))
          reinterpret_cast<std::vector<Caption>*>(list)->push_back({w, text});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(CaptionFit, EveryCaptionFitsItsControlWithItsOwnFont) {
  WindowDriver window;
  ASSERT_TRUE(window.Shown());
  HWND form = WindowOf(window.Form());
  if (const char* expected = std::getenv("ZEICHNEN_DPI")) {
    ASSERT_EQ(GetDpiForWindow(form), static_cast<UINT>(std::atoi(expected))) << "the form is not at the dpi asked for";
  }
  const std::vector<Caption> captions = Captions(form);
  // The four labels, the three buttons, the group and its four items.
  ASSERT_EQ(captions.size(), 12U);
  for (const Caption& c : captions) {
    HDC dc = GetDC(c.window);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(c.window, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << FromWide(c.text) << " has no font of its own";
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, c.text.c_str(), static_cast<int>(c.text.size()), &size);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    ReleaseDC(c.window, dc);
    const LONG room = TextRoom(c.window);
    std::printf("%-20s %-22s %4ld of %4ld px\n", FromWide(face).c_str(), FromWide(c.text).c_str(), size.cx, room);
    EXPECT_LE(size.cx, room) << '"' << FromWide(c.text) << "\" (" << FromWide(ClassOf(c.window)) << ") in "
                             << FromWide(face) << " at " << GetDpiForWindow(c.window) << " dpi";
  }
}

}  // namespace

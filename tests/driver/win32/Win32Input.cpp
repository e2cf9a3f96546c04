/*
 * Feeds keyboard and mouse messages to windows through the thread's queue and reads their geometry
 * and pixels back. PostClick and PostText pump before they return. PostKey only queues, so that
 * its caller can pump while a changed key state is in force, and has to pump for the key to take
 * effect.
 */
#include "Win32Input.h"

#include <cstdint>

#include "Win32Access.h"
#include "Win32Convert.h"
#include "WindowSystem.h"

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Meant for the loop this one runs inside of (the application's).
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Going on would fetch the quit message just posted again, without end.
      return;
    }
    if (HandleDialogKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

namespace {

// Packs a key message's lParam: repeat count 1, scan code from bit 16, extended flag in bit 24,
// and bits 30 and 31 for a release. Delete, scan code 0x53 and extended, gives 0x01530001 down and
// 0xC1530001 up.
LPARAM KeyData(UINT scanCode, bool extended, bool up) {
  LPARAM data = 1 | static_cast<LPARAM>(scanCode << 16);
  if (extended) data |= 1 << 24;
  if (up) data |= static_cast<LPARAM>(0xC0000000u);
  return data;
}

}  // namespace

void PostKey(HWND to, UINT key, bool extended) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  PostMessageW(to, WM_KEYDOWN, key, KeyData(scan, extended, false));
  PostMessageW(to, WM_KEYUP, key, KeyData(scan, extended, true));
}

void PostClick(HWND to, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(to, WM_MOUSEMOVE, 0, at);
  PostMessageW(to, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(to, WM_LBUTTONUP, 0, at);
  Pump();
}

void PostText(HWND to, const std::string& text) {
  // A thread's queue holds 10 000 posted messages on Windows.
  constexpr std::size_t kBatch = 4000;
  std::size_t queued = 0;
  for (wchar_t c : ToWide(text)) {
    PostMessageW(to, WM_CHAR, c, 1);
    // Keeps the queue below its limit, past which posts fail: 10 000 characters are pumped after
    // 4000, after 8000 and at the end.
    if (++queued % kBatch == 0) Pump();
  }
  Pump();
}

RECT ClientRectOf(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

TRect RectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // Two points, as the rectangle is converted as its two corners.
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return TRect{r.left, r.top, r.right, r.bottom};
}

std::unique_ptr<TBitmap> ScreenOf(HWND window) {
  const RECT r = ClientRectOf(window);
  const int width = r.right;
  const int height = r.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height stores the rows from the top down, so pixel (3, 2) of a bitmap 10 wide is
  // element 23.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  // GDI may batch its drawing; the copy must be finished before the bits are read directly.
  GdiFlush();
  auto bitmap = std::make_unique<TBitmap>(width, height);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap->SetPixel(
          x, y,
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
              0xFFFFFFu);
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return bitmap;
}

#include "ImageView.h"

#include "TBitmap.h"
#include "WindowClass.h"

namespace {

// The window's own slots: the bitmap shown and the font it was given, as
// every control keeps one (its user data holds the control's native part).
constexpr int kBitmapSlot = 0;
constexpr int kFontSlot = sizeof(LONG_PTR);

const TBitmap* BitmapOf(HWND hwnd) { return reinterpret_cast<const TBitmap*>(GetWindowLongPtrW(hwnd, kBitmapSlot)); }

// Paints the bitmap 1:1 in device pixels, only the part to repaint. The
// bitmap's pixels are 0x00RRGGBB, which is what a 32-bit top-down DIB holds.
void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const TBitmap* bitmap = BitmapOf(hwnd);
  RECT shown{0, 0, 0, 0};
  if (bitmap) {
    const RECT whole{0, 0, bitmap->Width(), bitmap->Height()};
    if (IntersectRect(&shown, &ps.rcPaint, &whole)) {
      const int width = shown.right - shown.left;
      const int rows = shown.bottom - shown.top;
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = bitmap->Width();
      info.bmiHeader.biHeight = -rows;  // top-down, starting at the first row shown
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, shown.left, shown.top, static_cast<DWORD>(width), static_cast<DWORD>(rows), shown.left, 0,
                        0, static_cast<UINT>(rows), bitmap->ScanLine(shown.top), &info, DIB_RGB_COLORS);
      ExcludeClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
    }
  }
  // Outside the bitmap the form's colour shows, as around any control.
  HWND form = GetParent(hwnd);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  FillRect(dc, &ps.rcPaint, brush);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    case WM_SETFONT: SetWindowLongPtrW(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam)); return 0;
    case WM_GETFONT: return GetWindowLongPtrW(hwnd, kFontSlot);
    // WM_GETOBJECT: the picture's own accessible object, with its description, would answer here.
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

std::wstring ImageViewClass() { return RegisteredClass(L"Image", ImageProc, 0, 2 * sizeof(LONG_PTR)); }

void ShowBitmapIn(HWND view, const TBitmap* bitmap) {
  SetWindowLongPtrW(view, kBitmapSlot, reinterpret_cast<LONG_PTR>(bitmap));
  InvalidateRect(view, nullptr, FALSE);
}

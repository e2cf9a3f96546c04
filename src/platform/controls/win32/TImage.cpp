#include "TImage.h"

#include "Layout.h"
#include "Win32Access.h"
#include "Win32Convert.h"
#include "Win32Form.h"

namespace {

constexpr wchar_t kImageClass[] = L"ZeichnenImage";

// The window's own slots: the bitmap shown and the font it was given, as
// every control keeps one (its user data holds the control's native part).
constexpr int kBitmapSlot = 0;
constexpr int kFontSlot = sizeof(LONG_PTR);

const TBitmap* BitmapOf(HWND hwnd) {
  return reinterpret_cast<const TBitmap*>(GetWindowLongPtrW(hwnd, kBitmapSlot));
}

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
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(hwnd)));
  FillRect(dc, &ps.rcPaint, brush);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_SETFONT:
      SetWindowLongPtrW(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrW(hwnd, kFontSlot);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

const wchar_t* ImageClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ImageProc;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kImageClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) throw Win32Error("RegisterClassEx");
  return kImageClass;
}

}  // namespace

TImage::TImage(TForm& parent) : TControl(parent, NativeControl(parent, ImageClass(), 0)) {}

TImage::~TImage() {
  if (HWND view = WindowOf(*this); view && IsWindow(view)) SetWindowLongPtrW(view, kBitmapSlot, 0);
}

int TImage::Width() const { return DevicePixels(impl().width, DpiOf(*impl().form) / 96.0); }

int TImage::Height() const { return DevicePixels(impl().height, DpiOf(*impl().form) / 96.0); }

void TImage::showBitmap() {
  HWND view = WindowOf(*this);
  SetWindowLongPtrW(view, kBitmapSlot, reinterpret_cast<LONG_PTR>(bitmap_.get()));
  InvalidateRect(view, nullptr, FALSE);
  bitmap_->Canvas().OnChange = [view] { InvalidateRect(view, nullptr, FALSE); };
}

// The system's accessibility layer names a window after its text; the image
// paints no text, so the name shows nowhere else.
void TImage::SetAccessibleName(const std::string& name) { SetWindowTextUtf8(WindowOf(*this), name); }

// A description reaches screen readers on Windows only through an IAccessible
// of the control's own (oleacc), which this backend, on user32, gdi32 and
// comctl32 alone, does not have: the picture is named but not described.
void TImage::SetDescriptionProvider(std::function<std::string()>) {}

#include "ImageView.h"

#include "TBitmap.h"
#include "WindowSystem.h"

namespace {

// The window's own slots: its view and the font it was given, as every
// control keeps one (its user data holds the control's native part).
constexpr int kViewSlot = 0;
constexpr int kFontSlot = sizeof(LONG_PTR);
// Posted by Later; the window class is ours, so WM_USER's range is free.
constexpr UINT kLater = WM_USER + 1;

}  // namespace

// Paints the bitmap 1:1 in device pixels, only the part to repaint. The
// bitmap's pixels are 0x00RRGGBB, which is what a 32-bit top-down DIB holds.
void ImageView::paint() {
  events_.Painted();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  const TBitmap* bitmap = bitmap_;
  RECT shown{0, 0, 0, 0};
  if (bitmap) {
    const RECT whole{0, 0, bitmap->Width(), bitmap->Height()};
    if (IntersectRect(&shown, &ps.rcPaint, &whole)) {
      const int width = shown.right - shown.left;
      const int rows = shown.bottom - shown.top;
      // Top-down, starting at the first row shown.
      const BITMAPINFO info{{sizeof info.bmiHeader, bitmap->Width(), -rows, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
      SetDIBitsToDevice(dc, shown.left, shown.top, static_cast<DWORD>(width), static_cast<DWORD>(rows), shown.left, 0,
                        0, static_cast<UINT>(rows), bitmap->ScanLine(shown.top), &info, DIB_RGB_COLORS);
      ExcludeClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
    }
  }
  // Outside the bitmap the form's colour shows, as around any control.
  HWND form = GetParent(hwnd_);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
  FillRect(dc, &ps.rcPaint, brush);
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK ImageView::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<ImageView*>(GetWindowLongPtrW(hwnd, kViewSlot));
  switch (message) {
    case WM_PAINT:
      if (!view) break;
      view->paint();
      return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    case WM_SETFONT: SetWindowLongPtrW(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam)); return 0;
    case WM_GETFONT: return GetWindowLongPtrW(hwnd, kFontSlot);
    case WM_GETOBJECT:
      if (LRESULT result = 0; view && AccessibleImage::Answer(view->source_, wParam, lParam, result)) return result;
      break;
    case kLater:
      if (view && !view->later_.empty()) {
        const std::function<void()> step = std::move(view->later_.front());
        view->later_.pop_front();
        step();
      }
      return 0;
    case WM_NCDESTROY:
      if (view) view->detach();
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::wstring ImageView::WindowClass() { return RegisteredClass(L"Image", Proc, 0, 2 * sizeof(LONG_PTR)); }

ImageView::ImageView(native::ControlEvents& events)
    : events_(events), source_(std::make_shared<AccessibleImage::Source>()) {}

void ImageView::Attach(HWND view) {
  hwnd_ = view;
  source_->window = view;
  SetWindowLongPtrW(view, kViewSlot, reinterpret_cast<LONG_PTR>(this));
  for (std::size_t i = 0; i < later_.size(); ++i) PostMessageW(hwnd_, kLater, 0, 0);
}

ImageView::~ImageView() { detach(); }

void ImageView::detach() {
  if (source_->window) SetWindowLongPtrW(source_->window, kViewSlot, 0);
  source_->window = nullptr;
  source_->describe = nullptr;
  gone_ = true;
}

void ImageView::ShowBitmap(const TBitmap* bitmap) {
  bitmap_ = bitmap;
  if (source_->window) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ImageView::InvalidateRows(const TRows& rows) {
  if (!source_->window) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  const RECT changed{0, rows.Top, client.right, rows.Bottom};
  InvalidateRect(hwnd_, &changed, FALSE);
}

void ImageView::AnnounceDescriptionChanged() {
  if (source_->window) NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

void ImageView::Later(std::function<void()> step) {
  if (gone_) return;
  later_.push_back(std::move(step));
  if (source_->window) PostMessageW(hwnd_, kLater, 0, 0);
}

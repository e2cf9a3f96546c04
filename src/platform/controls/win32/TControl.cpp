/*
 * Creates the child windows behind the controls and ties a control's state to its main window.
 * NativeControl makes the window first, then the TControl constructor gives it its font. Later
 * changes of bounds or font are stored in that state and handed to the form, which does the
 * scaling and placing.
 */
#include "TControl.h"

#include "Layout.h"
#include "Win32Access.h"
#include "Win32Convert.h"
#include "Win32Form.h"

TControl::Impl::~Impl() {
  for (HWND part : parts)
    if (IsWindow(part)) DestroyWindow(part);
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);  // gone already when the form's window went first
  // The font goes last, as the windows use it until they are destroyed.
  if (hfont) DeleteObject(hfont);
}

std::unique_ptr<TControl::Impl> NativeControl(const TForm& form, const wchar_t* windowClass, DWORD style,
                                              DWORD exStyle) {
  auto impl = std::make_unique<TControl::Impl>();
  impl->form = const_cast<TForm*>(&form);
  impl->hwnd = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0,
                               0, WindowOf(form), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!impl->hwnd) throw Win32Error("CreateWindowEx");
  // The form finds a message's control by this pointer. It stays valid when the unique_ptr is
  // moved, since the object itself stays put.
  SetWindowLongPtrW(impl->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl.get()));
  return impl;
}

// Leaves the user data at zero, so the form finds no control by this window unless the caller sets
// it.
HWND CreateChild(const TForm& form, const wchar_t* windowClass, DWORD style, const std::wstring& text) {
  HWND child = CreateWindowExW(0, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0,
                               0, 0, WindowOf(form), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!child) throw Win32Error("CreateWindowEx");
  return child;
}

TControl::TControl(TForm& parent, std::unique_ptr<Impl> impl) : TComponent(&parent), impl_(std::move(impl)) {
  ApplyControlFont(*impl_);
}

TControl::~TControl() = default;

HWND WindowOf(const TControl& control) { return control.impl().hwnd; }

void TControl::SetBounds(int left, int top, int width, int height) {
  impl_->left = left;
  impl_->top = top;
  impl_->width = width;
  impl_->height = height;
  PlaceControl(*impl_);
}

void TControl::SetFont(const TFont& font) {
  impl_->font = font;
  impl_->ownFont = true;
  ApplyControlFont(*impl_);
}

void Relayout(const TControl& control) { PlaceControl(control.impl()); }

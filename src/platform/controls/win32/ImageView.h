#pragma once

#include <windows.h>

#include <functional>
#include <string>

class TBitmap;

// What the image control's window shows: a bitmap 1:1 in device pixels,
// and the form's colour around it. The window's first slot points here.
class ImageView {
 public:
  // The window class; its windows have no view until Attach.
  static std::wstring WindowClass();

  explicit ImageView(HWND view);

  // Null for none.
  void ShowBitmap(const TBitmap* bitmap);
  // What the picture shows, for an accessible object of the view's own
  // (WM_GETOBJECT), which it does not have yet: the picture is named but
  // not described.
  void SetDescriptionProvider(std::function<std::string()> provider) { describe_ = std::move(provider); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void paint() const;

  HWND hwnd_;
  const TBitmap* bitmap_ = nullptr;
  std::function<std::string()> describe_;
};

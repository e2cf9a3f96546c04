#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "AccessibleImage.h"
#include "Native.h"
#include "TRows.h"

class TBitmap;

// What the image control's window shows: a bitmap 1:1 in device pixels,
// and the form's colour around it. The window's first slot points here.
class ImageView {
 public:
  // The window class; its windows have no view until Attach.
  static std::wstring WindowClass();

  explicit ImageView(native::ControlEvents& events);
  ~ImageView();
  ImageView(const ImageView&) = delete;
  ImageView& operator=(const ImageView&) = delete;

  // The view's window, once it is made: what was asked for before comes then.
  void Attach(HWND view);
  // Null for none.
  void ShowBitmap(const TBitmap* bitmap);
  // These rows are repainted.
  void InvalidateRows(const TRows& rows);
  void AnnounceDescriptionChanged();
  // Posted to the window (once it is made): gone with it.
  void Later(std::function<void()> step);
  // What the picture shows, for its accessible object (WM_GETOBJECT).
  void SetDescriptionProvider(std::function<std::string()> provider) { source_->describe = std::move(provider); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void paint();
  // The window goes: objects still held elsewhere find it gone.
  void detach();

  HWND hwnd_ = nullptr;
  bool gone_ = false;
  native::ControlEvents& events_;
  const TBitmap* bitmap_ = nullptr;
  std::shared_ptr<AccessibleImage::Source> source_;
  std::deque<std::function<void()>> later_;  // one posted message each
};

#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "AccessibleImage.h"
#include "TRows.h"

class TBitmap;

// What the image control's window shows: a bitmap 1:1 in device pixels,
// and the form's colour around it. The window's first slot points here.
class ImageView {
 public:
  // The window class; its windows have no view until Attach.
  static std::wstring WindowClass();

  explicit ImageView(HWND view);
  ~ImageView();
  ImageView(const ImageView&) = delete;
  ImageView& operator=(const ImageView&) = delete;

  // Null for none.
  void ShowBitmap(const TBitmap* bitmap);
  // The bitmap was drawn on in these rows: they are repainted, and the
  // description-change event posted, so that it comes when the command has
  // finished, once for all the drawing it did.
  void BitmapChanged(const TRows& rows);
  // What the picture shows, for its accessible object (WM_GETOBJECT).
  void SetDescriptionProvider(std::function<std::string()> provider) { source_->describe = std::move(provider); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void paint();
  // The window goes: objects still held elsewhere find it gone.
  void detach();

  HWND hwnd_;
  const TBitmap* bitmap_ = nullptr;
  TRows pending_;  // changed since the last paint, invalidated already
  std::shared_ptr<AccessibleImage::Source> source_;
  bool changePending_ = false;
};

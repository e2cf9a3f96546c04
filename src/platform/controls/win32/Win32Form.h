#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "FormLayout.h"
#include "Native.h"
#include "Win32Convert.h"

// A native form on Win32: a top-level window, owned by the application's
// window when there is one, whose client area holds the controls. The
// window is made when first needed, at the bounds and with the caption
// given until then, so that it is not placed twice.
class Win32Control;

class Win32Form final : public native::Form {
 public:
  Win32Form(native::FormEvents& events, HWND owner);
  ~Win32Form() override;

  // Makes the window when there is none yet.
  HWND hwnd() const;
  // The dpi the form lays itself out for.
  int Dpi() const { return layout_.Dpi(); }

  // The controls' z-order, which is their windows' from the first Show on;
  // until then it is kept here, and the windows are made in it then. A new
  // control comes last.
  void Added(Win32Control& control);
  void Removed(Win32Control& control);
  // Right after the other, or first for null.
  void PlaceAfter(Win32Control& control, Win32Control* after);
  void PlaceBefore(Win32Control& control, Win32Control& next);

  std::unique_ptr<native::Control> MakeControl(native::Kind kind, native::ControlEvents& events,
                                               native::Control* frame) override;
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return hwnd_ ? WindowText(hwnd_) : caption_; }
  void SetBounds(const native::Bounds& bounds) override;
  void SetColor(TColor color) override;
  void SetScrollExtent(int width, int height) override { layout_.SetExtent(width, height); }
  void Show() override;
  void Hide() override {
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
  }
  void SetTabOrder(const std::vector<native::Control*>& order) override;
  void Focus(native::Control& control) override;
  bool IsActive() const override { return hwnd_ && GetActiveWindow() == hwnd_; }
  bool HasScalableFace(const std::string& face) const override { return HasScalableFont(face); }
  native::TextSize MeasureText(const native::Font& font, const std::string& text) const override {
    return layout_.MeasureText(font, text);
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void makeWindow();
  // The bounds in device pixels at the dpi laid out for.
  RECT deviceBounds() const;
  void place();

  native::FormEvents& events_;
  HWND owner_;
  HWND hwnd_ = nullptr;
  // Until the window is made.
  std::string caption_;
  native::Bounds bounds_{};
  bool placed_ = false;  // bounds_ were given
  FormLayout layout_;
  TColor color_ = cl3DLight;
  HBRUSH brush_ = nullptr;
  HWND lastFocus_ = nullptr;           // given back when the window is activated again
  bool started_ = false;               // the controls' windows are made
  std::vector<Win32Control*> zOrder_;  // until then
};

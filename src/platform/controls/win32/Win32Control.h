#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditField.h"
#include "FormLayout.h"
#include "ImageView.h"
#include "Native.h"
#include "Win32Convert.h"

// A native control on Win32: a child window of the form of its kind. A
// radio item is a sibling of its frame (a group box passes no notifications
// on), right before it in the z-order, so that it paints over the frame and
// Tab and the arrows find it: one group from the first item (WS_GROUP) to
// the frame (WS_GROUP again). The window's user data points here.
class Win32Control final : public native::Control {
 public:
  Win32Control(native::Kind kind, native::ControlEvents& events, HWND form, FormLayout& layout, Win32Control* frame);
  ~Win32Control() override;

  HWND hwnd() const { return item_.hwnd; }
  // A frame's radio items, in order.
  const std::vector<HWND>& parts() const { return item_.parts; }
  TColor textColor() const { return item_.font.color; }
  // A notification from the window (WM_COMMAND's code).
  void Command(WORD code);
  // Enter on the window while it has the focus: true when reported (a push button).
  bool EnterPressed();
  // The control of one of the program's child windows, else null.
  static Win32Control* Of(HWND hwnd);

  void SetText(const std::string& text) override;
  std::string Text() const override { return WindowText(item_.hwnd); }
  void SetBounds(const native::Bounds& bounds) override;
  void SetTextSize(const native::TextSize& size) override;
  void SetFont(const native::Font& font) override { layout_.ApplyFont(item_, font); }
  void SetTabStop(bool tabStop) override;
  void SetChecked(bool checked) override;
  bool Checked() const override;
  void SetLabelFor(native::Control* target) override;
  double PixelRatio() const override { return layout_.Ratio(); }
  void ShowBitmap(const TBitmap* bitmap) override;
  void InvalidateRows(const TRows& rows) override { view_->InvalidateRows(rows); }
  void AnnounceDescriptionChanged() override { view_->AnnounceDescriptionChanged(); }
  void Later(std::function<void()> step) override { view_->Later(std::move(step)); }
  void SetDescriptionProvider(std::function<std::string()> provider) override;

 private:
  native::Kind kind_;
  native::ControlEvents& events_;
  FormLayout& layout_;
  Win32Control* frame_;
  LayoutItem item_;
  std::unique_ptr<ImageView> view_;  // an image's
  std::unique_ptr<EditField> field_;  // a field's
};

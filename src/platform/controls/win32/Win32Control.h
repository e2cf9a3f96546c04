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

class Win32Form;

// A native control on Win32: a child window of the form of its kind. A
// radio item is a sibling of its frame (a group box passes no notifications
// on), right before it in the z-order, so that it paints over the frame and
// Tab and the arrows find it: one group from the first item (WS_GROUP) to
// the frame (WS_GROUP again). The window's user data points here.
//
// The window is made when the form is first shown, or when asked for
// before: at its place, with its text, font, style and check, so that
// nothing is placed or painted twice; until then the control keeps them.
class Win32Control final : public native::Control {
 public:
  Win32Control(native::Kind kind, native::ControlEvents& events, Win32Form& form, FormLayout& layout,
               Win32Control* frame);
  ~Win32Control() override;

  // Makes the window when there is none yet.
  HWND hwnd() const;
  bool HasWindow() const { return item_.hwnd != nullptr; }
  // A frame's radio items' windows, in order.
  std::vector<HWND> parts() const;
  TColor textColor() const { return item_.font.color; }
  // A notification from the window (WM_COMMAND's code).
  void Command(WORD code);
  // Enter on the window while it has the focus: true when reported (a push button).
  bool EnterPressed();
  // The control of one of the program's child windows, else null.
  static Win32Control* Of(HWND hwnd);

  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SetBounds(const native::Bounds& bounds) override;
  void SetTextSize(const native::TextSize& size) override;
  void SetFont(const native::Font& font) override { layout_.ApplyFont(item_, font); }
  void SetTabStop(bool tabStop) override;
  void SetChecked(bool checked) override;
  bool Checked() const override;
  void SetLabelFor(native::Control* target) override;
  double PixelRatio() const override { return layout_.Ratio(); }
  void ShowBitmap(const TBitmap* bitmap) override { view_->ShowBitmap(bitmap); }
  void InvalidateRows(const TRows& rows) override { view_->InvalidateRows(rows); }
  void AnnounceDescriptionChanged() override { view_->AnnounceDescriptionChanged(); }
  void Later(std::function<void()> step) override { view_->Later(std::move(step)); }
  void SetDescriptionProvider(std::function<std::string()> provider) override;

 private:
  void makeWindow();

  native::Kind kind_;
  native::ControlEvents& events_;
  Win32Form& form_;
  FormLayout& layout_;
  Win32Control* frame_;
  bool firstItem_;  // of its frame: its group starts here
  LayoutItem item_;
  std::vector<Win32Control*> items_;  // a frame's
  // Until the window is made.
  std::string text_;
  bool tabStop_ = false;
  bool checked_ = false;
  std::unique_ptr<ImageView> view_;   // an image's
  std::unique_ptr<EditField> field_;  // a field's
};

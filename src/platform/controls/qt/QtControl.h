#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "Native.h"

class QButtonGroup;
class ImageView;

// A native control on Qt: one widget of its kind, a child of the form's
// client area (a radio item: of its frame).
class QtControl final : public native::Control {
 public:
  QtControl(native::Kind kind, native::ControlEvents& events, QWidget& client, QtControl* frame);
  ~QtControl() override;

  // Null once the form's window has deleted it.
  QWidget* widget() const { return widget_.data(); }

  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SetBounds(const native::Bounds& b) override;
  void SetTextSize(const native::TextSize& size) override;
  void SetFont(const native::Font& font) override;
  void SetTabStop(bool tabStop) override;
  void SetChecked(bool checked) override;
  bool Checked() const override { return static_cast<QAbstractButton*>(widget_.data())->isChecked(); }
  void SetLabelFor(native::Control* target) override;
  double PixelRatio() const override { return widget_->devicePixelRatioF(); }
  void ShowBitmap(const TBitmap* bitmap) override;
  void InvalidateRows(const TRows& rows) override;
  void AnnounceDescriptionChanged() override;
  void Later(std::function<void()> step) override;
  void SetDescriptionProvider(std::function<std::string()> provider) override;

 private:
  ImageView* view() const;

  native::Kind kind_;
  QPointer<QWidget> widget_;
  QButtonGroup* items_ = nullptr;  // a frame's; owned by its widget
};

/*
 * Carries out the shared form's calls on a Qt window it owns, whose deletion also takes the client
 * and the control widgets still in it, leaving their controls with a null widget pointer.
 */
#pragma once

#include <QScrollArea>
#include <QWidget>
#include <memory>

#include "Native.h"
#include "QtConvert.h"

// A native form on Qt: a top-level scroll area whose client widget holds
// the controls.
class QtForm final : public native::Form {
 public:
  explicit QtForm(native::FormEvents& events);

  QWidget* window() const { return frame_.get(); }
  QWidget* client() const { return client_; }

  std::unique_ptr<native::Control> MakeControl(native::Kind kind, native::ControlEvents& events,
                                               native::Control* frame) override;
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return FromQString(frame_->windowTitle()); }
  void SetBounds(const native::Bounds& bounds) override;
  void SetColor(TColor color) override;
  // The scroll area stretches the client to fill its viewport but not below this minimum, so an
  // extent 400 wide in a viewport 300 wide brings up scrolling.
  void SetScrollExtent(int width, int height) override { client_->setMinimumSize(width, height); }
  void Show() override { frame_->show(); }
  void Hide() override { frame_->hide(); }
  void SetTabOrder(const std::vector<native::Control*>& order) override;
  void Focus(native::Control& control) override;
  bool IsActive() const override { return frame_->isActiveWindow(); }
  bool HasScalableFace(const std::string& face) const override;
  native::TextSize MeasureText(const native::Font& font, const std::string& text) const override;

 private:
  // Has to hold a FormFrame, as the constructor makes it: SetBounds casts to that type unchecked.
  std::unique_ptr<QScrollArea> frame_;  // the window
  QWidget* client_ = nullptr;           // owned by frame_
};

#pragma once

#include <QWidget>
#include <memory>

#include "Native.h"

class FormFrame;

// A native form on Qt: a top-level scroll area whose client widget holds
// the controls.
class QtForm final : public native::Form {
 public:
  explicit QtForm(native::FormEvents& events);
  ~QtForm() override;

  QWidget* window() const;
  QWidget* client() const { return client_; }

  std::unique_ptr<native::Control> MakeControl(native::Kind kind, native::ControlEvents& events,
                                               native::Control* frame) override;
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  void SetBounds(const native::Bounds& bounds) override;
  void SetColor(TColor color) override;
  void Show() override;
  void Hide() override;
  void SetTabOrder(const std::vector<native::Control*>& order) override;
  void Focus(native::Control& control) override;

 private:
  std::unique_ptr<FormFrame> frame_;
  QWidget* client_ = nullptr;  // owned by frame_
};

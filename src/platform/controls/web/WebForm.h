#pragma once

#include <emscripten/val.h>

#include <memory>
#include <string>
#include <vector>

#include "Native.h"

// A native form in the page: an element of the form's client size that holds
// the controls. The page is its screen: the frame and caption bar are not
// drawn, and its caption is the document's title while it is shown.
class WebForm final : public native::Form {
 public:
  WebForm();
  ~WebForm() override;

  std::unique_ptr<native::Control> MakeControl(native::Kind kind, native::ControlEvents& events,
                                               native::Control* frame) override;
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return caption_; }
  void SetBounds(const native::Bounds& bounds) override;
  void SetColor(TColor color) override;
  // The page scrolls; the form's element has the form's size.
  void SetScrollExtent(int, int) override {}
  void Show() override;
  void Hide() override;
  void SetTabOrder(const std::vector<native::Control*>& order) override;
  void Focus(native::Control& control) override;
  bool IsActive() const override;
  bool HasScalableFace(const std::string& face) const override;
  native::TextSize MeasureText(const native::Font& font, const std::string& text) const override;

  // The element that holds the controls.
  const emscripten::val& client() const { return client_; }

  // The frame on each side and the caption bar that the outer size includes
  // and the page leaves out, in layout pixels.
  static constexpr int kFrame = 4;
  static constexpr int kCaptionBar = 19;

 private:
  emscripten::val client_;
  std::string caption_;
  bool shown_ = false;
};

#pragma once

#include <emscripten/val.h>

#include <memory>
#include <string>

#include "Native.h"

class EditField;
class ImageView;

// A native control in the page: an element of its kind, absolutely placed in
// the form's client element (a radio item: a row of its frame's fieldset).
class WebControl final : public native::Control {
 public:
  WebControl(native::Kind kind, native::ControlEvents& events, const emscripten::val& client, WebControl* frame);
  ~WebControl() override;

  native::Kind kind() const { return kind_; }
  // What goes into the client element.
  const emscripten::val& element() const { return element_; }
  // What takes the focus and what a label names: a radio item's input.
  const emscripten::val& focusTarget() const { return input_; }
  // Where the text shows: a frame's legend, an item's caption, else the element.
  const emscripten::val& textElement() const { return text_; }

  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SetBounds(const native::Bounds& b) override;
  void SetTextSize(const native::TextSize& size) override;
  void SetFont(const native::Font& font) override;
  void SetTabStop(bool tabStop) override;
  void SetChecked(bool checked) override;
  bool Checked() const override { return input_["checked"].as<bool>(); }
  void SetLabelFor(native::Control* target) override;
  double PixelRatio() const override;
  void ShowBitmap(const TBitmap* bitmap) override;
  void InvalidateRows(const TRows& rows) override;
  void AnnounceDescriptionChanged() override;
  void Later(std::function<void()> step) override;
  void SetDescriptionProvider(std::function<std::string()> provider) override;

 private:
  native::Kind kind_;
  native::ControlEvents& events_;
  emscripten::val element_ = emscripten::val::undefined();
  emscripten::val input_ = emscripten::val::undefined();
  emscripten::val text_ = emscripten::val::undefined();  // where the text goes: a frame's legend, an item's caption
  std::string groupName_;                                // a frame's: the name its items share
  int listener_ = 0;
  int enter_ = 0;  // a button's Enter
  std::unique_ptr<EditField> field_;
  std::unique_ptr<ImageView> view_;
};

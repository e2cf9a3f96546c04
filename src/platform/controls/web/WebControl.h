#pragma once

#include <memory>
#include <string>

#include "Native.h"
#include "WebNode.h"

class EditField;
class ImageView;
class WebForm;

// A native control in the page: an element of its kind, absolutely placed in
// the form's client element (a radio item: a row of its frame's fieldset).
// Until its form is in the page it is markup (WebNode); then it listens.
class WebControl final : public native::Control {
 public:
  WebControl(native::Kind kind, native::ControlEvents& events, WebForm& form, WebControl* frame);
  ~WebControl() override;

  native::Kind kind() const { return kind_; }
  // What goes into the client element.
  WebNode& node() { return element_; }
  // The page's elements (WebDom.h), made when asked for.
  int element() const;
  // What takes the focus and what a label names: a radio item's input.
  WebNode& focusNode() { return input(); }
  int focusTarget() const;
  // Where the text shows: a frame's legend, an item's caption, else the element.
  int textElement() const;
  // Its text as its markup has it, older than the page's once it is live:
  // a guess at what is measured next.
  const std::string& markupText() const { return text().markup().text(); }
  // Its elements, that the page's ones take their place.
  template <typename Visit>
  void visitNodes(Visit visit) {
    visit(element_);
    if (input_) visit(*input_);
    if (text_) visit(*text_);
  }
  // Its elements are in the page: it listens to them now.
  void wentLive();
  bool listening() const { return listening_; }
  // The handler of a press of it before the program ran: a click, Enter on
  // a button, a radio item's change; 0 for another.
  int earlyHandler(const std::string& type) const;

  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SetBounds(const native::Bounds& b) override;
  void SetTextSize(const native::TextSize& size) override;
  void SetFont(const native::Font& font) override;
  void SetTabStop(bool tabStop) override;
  void SetChecked(bool checked) override;
  bool Checked() const override { return input().checked(); }
  void SetLabelFor(native::Control* target) override;
  double PixelRatio() const override;
  void ShowBitmap(const TBitmap* bitmap) override;
  void InvalidateRows(const TRows& rows) override;
  void AnnounceDescriptionChanged() override;
  void Later(std::function<void()> step) override;
  void SetDescriptionProvider(std::function<std::string()> provider) override;

 private:
  WebNode& input() { return input_ ? *input_ : element_; }
  const WebNode& input() const { return input_ ? *input_ : element_; }
  WebNode& text() { return text_ ? *text_ : element_; }
  const WebNode& text() const { return text_ ? *text_ : element_; }

  native::Kind kind_;
  native::ControlEvents& events_;
  WebForm& form_;
  WebNode element_;
  std::unique_ptr<WebNode> input_;  // a radio item's input
  std::unique_ptr<WebNode> text_;   // where the text goes: a frame's legend, an item's caption
  std::string groupName_;           // a frame's: the name its items share
  int listener_ = 0;
  int enter_ = 0;  // a button's Enter
  bool listening_ = false;
  std::unique_ptr<EditField> field_;
  std::unique_ptr<ImageView> view_;
};

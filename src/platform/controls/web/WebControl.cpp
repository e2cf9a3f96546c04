#include "WebControl.h"

#include <utility>

#include "EditField.h"
#include "ImageView.h"
#include "WebDom.h"
#include "WebEvents.h"
#include "WebForm.h"

using native::Kind;

namespace {

const char* TagOf(Kind kind) {
  switch (kind) {
    case Kind::Button: return "button";
    case Kind::Edit: return "input";
    case Kind::Label: return "label";
    case Kind::GroupFrame: return "fieldset";
    case Kind::RadioItem: return "label";
    case Kind::Image: return "canvas";
  }
  return "div";
}

}  // namespace

WebControl::WebControl(Kind kind, native::ControlEvents& events, WebForm& form, WebControl* frame)
    : kind_(kind), events_(events), form_(form), element_(TagOf(kind), kind != Kind::RadioItem) {
  switch (kind) {
    case Kind::Button:
      element_.setAttribute("type", "button");
      // The space bar presses a focused button, as in any page; Enter is
      // the shared button's to answer. A button never submits anything.
      listener_ = WebEvents::Add([this] { events_.Clicked(); }, WebEvents::Source::Input);
      enter_ = WebEvents::Add([this] { events_.EnterPressed(); }, WebEvents::Source::Input);
      break;
    case Kind::Edit:
      element_.setAttribute("type", "text");
      // What a phone's keyboard offers: the desktop's field neither
      // capitalises, corrects nor completes. The text keyboard, for the
      // fields take signed numbers: the numeric and decimal pads of iPhones,
      // and the numeric one of Chrome on Android with Samsung's keyboard,
      // have no minus key. Enter in a field presses no button, so its key
      // only ends the typing. In the markup, so that a field the page shows
      // before the program runs has them too.
      element_.setAttribute("spellcheck", "false");
      for (const char* name : {"autocomplete", "autocapitalize", "autocorrect"}) element_.setAttribute(name, "off");
      element_.setAttribute("inputmode", "text");
      element_.setAttribute("enterkeyhint", "done");
      break;
    case Kind::Label:
      // Its text shown as it is, spaces included.
      element_.setStyle("white-space", "pre");
      break;
    case Kind::GroupFrame: {
      text_ = std::make_unique<WebNode>("legend", false);
      element_.append(*text_);
      // The items share the frame's height evenly, one column of equal rows.
      element_.setStyles({{"display", "flex"},
                          {"flex-direction", "column"},
                          {"padding", "0 2px 2px 8px"},
                          {"border", "1px solid #a0a0a0"}});
      break;
    }
    case Kind::RadioItem: {
      input_ = std::make_unique<WebNode>("input");
      input_->setAttribute("type", "radio");
      input_->setAttribute("name", frame->groupName_);
      input_->setStyle("margin", "0 4px 0 0");
      text_ = std::make_unique<WebNode>("span", false);
      element_.append(*input_);
      element_.append(*text_);
      element_.setStyles({{"flex", "1"}, {"display", "flex"}, {"align-items", "center"}, {"white-space", "pre"}});
      listener_ = WebEvents::Add([this] { events_.CheckChanged(); }, WebEvents::Source::Input);
      frame->element_.append(element_);
      break;
    }
    case Kind::Image:
      element_.setAttribute("role", "img");
      // White before the program has painted it, as the surface it shows.
      element_.setStyle("background-color", "#ffffff");
      break;
  }
  if (kind == Kind::GroupFrame) groupName_ = input().id();
  if (kind != Kind::RadioItem) {
    element_.setStyles({{"position", "absolute"}, {"box-sizing", "border-box"}, {"margin", "0"}});
    form_.clientNode().append(element_);
  }
  if (kind == Kind::Edit) element_.setStyle("padding", "0 2px");
  // A caption on one line, as on the desktop, even where it is a close fit.
  if (kind == Kind::Button) {
    element_.setStyles({{"padding", "0"}, {"white-space", "nowrap"}});
  }
  // Until told, nothing is a tab stop.
  if (kind == Kind::Button || kind == Kind::Edit || kind == Kind::RadioItem) input().setAttribute("tabindex", "-1");
  if (kind == Kind::Image) view_ = std::make_unique<ImageView>(element_, form_, events_);
  form_.added(*this);
}

WebControl::~WebControl() {
  form_.removed(*this);
  if (listener_ != 0) WebEvents::Remove(listener_);
  if (enter_ != 0) WebEvents::Remove(enter_);
  field_.reset();
  view_.reset();
  element_.remove();
}

// Asked for by tests, which look behind the controls: the form's elements are made.
int WebControl::element() const {
  form_.ensureLive();
  return element_.element();
}

int WebControl::focusTarget() const {
  form_.ensureLive();
  return input().element();
}

int WebControl::textElement() const {
  form_.ensureLive();
  return text().element();
}

void WebControl::wentLive() {
  listening_ = true;
  switch (kind_) {
    case Kind::Button:
      WebEvents::Listen(element(), "click", listener_);
      WebEvents::ListenForKey(element(), "Enter", enter_);
      break;
    case Kind::Edit: field_ = std::make_unique<EditField>(element(), events_); break;
    case Kind::RadioItem: WebEvents::Listen(focusTarget(), "change", listener_); break;
    case Kind::Image: view_->wentLive(); break;
    default: break;
  }
}

int WebControl::earlyHandler(const std::string& type) const {
  if (kind_ == Kind::Button) return type == "click" ? listener_ : type == "enter" ? enter_ : 0;
  if (kind_ == Kind::RadioItem) return type == "change" ? listener_ : 0;
  return 0;
}

void WebControl::SetText(const std::string& text) {
  switch (kind_) {
    case Kind::Edit: input().setValue(text); break;
    case Kind::Image: view_->setName(text); break;
    default: this->text().setText(text); break;
  }
}

std::string WebControl::Text() const {
  switch (kind_) {
    case Kind::Edit: return input().value();
    case Kind::Image: return view_->name();
    default: return text().text();
  }
}

void WebControl::SetBounds(const native::Bounds& b) {
  if (kind_ == Kind::RadioItem) return;  // its frame places it
  element_.setStyle("left", Pixels(b.left));
  element_.setStyle("top", Pixels(b.top));
  if (kind_ == Kind::Label) return;  // sized by SetTextSize
  if (kind_ == Kind::Image) {
    view_->setSize(b.width, b.height);
    return;
  }
  element_.setStyle("width", Pixels(b.width));
  element_.setStyle("height", Pixels(b.height));
}

// The width only: the line's height is the page's, as for any element of
// text. Measured in the browser: a page written ahead lets the text take
// its own width until then.
void WebControl::SetTextSize(const native::TextSize& size) {
  if (WebForm::Prerendering()) return;
  const double ratio = PixelRatio();
  element_.setStyle("width", std::to_string(size.width / ratio) + "px", true);
}

void WebControl::SetFont(const native::Font& font) {
  element_.setStyle("font-family", WebForm::Prerendering() ? CssFontFamilies(font.face) : CssFontFamily(font.face),
                    true);
  element_.setStyle("font-size", Pixels(font.height));
  element_.setStyle("color", CssColor(font.color));
  if (kind_ == Kind::GroupFrame) text().setStyle("font", "inherit");
}

// Tab passes an element of tabindex -1 by, but a click or the arrow keys still focus it.
void WebControl::SetTabStop(bool tabStop) {
  if (kind_ == Kind::Button || kind_ == Kind::Edit || kind_ == Kind::RadioItem)
    input().setAttribute("tabindex", tabStop ? "0" : "-1");
}

// The page tells of the user's changes only, as it should.
void WebControl::SetChecked(bool checked) { input().setChecked(checked); }

// The for attribute names the field after the label, for screen readers too.
void WebControl::SetLabelFor(native::Control* target) {
  if (target)
    element_.setAttribute("for", static_cast<WebControl*>(target)->input().id());
  else
    element_.removeAttribute("for");
}

double WebControl::PixelRatio() const { return WebForm::DevicePixelRatio(); }

void WebControl::ShowBitmap(const TBitmap* bitmap) {
  if (view_) view_->setBitmap(bitmap);
}

void WebControl::InvalidateRows(const TRows& rows) { view_->invalidateRows(rows); }

void WebControl::AnnounceDescriptionChanged() { view_->describe(); }

void WebControl::Later(std::function<void()> step) { view_->later(std::move(step)); }

void WebControl::SetDescriptionProvider(std::function<std::string()> provider) {
  view_->setDescriptionProvider(std::move(provider));
}

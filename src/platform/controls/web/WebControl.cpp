#include "WebControl.h"

#include <utility>

#include "EditField.h"
#include "ImageView.h"
#include "WebDom.h"
#include "WebEvents.h"

using emscripten::val;
using native::Kind;

WebControl::WebControl(Kind kind, native::ControlEvents& events, const val& client, WebControl* frame)
    : kind_(kind), events_(events) {
  switch (kind) {
    case Kind::Button:
      element_ = CreateElement("button");
      element_.set("type", "button");
      // The space bar presses a focused button, as in any page; Enter is
      // the shared button's to answer. A button never submits anything.
      listener_ = WebEvents::Add([this] { events_.Clicked(); }, WebEvents::Source::Input);
      WebEvents::Listen(element_, "click", listener_);
      enter_ = WebEvents::Add([this] { events_.EnterPressed(); }, WebEvents::Source::Input);
      WebEvents::ListenForKey(element_, "Enter", enter_);
      break;
    case Kind::Edit:
      element_ = CreateElement("input");
      element_.set("type", "text");
      field_ = std::make_unique<EditField>(element_, events_);
      break;
    case Kind::Label:
      element_ = CreateElement("label");
      // Its text shown as it is, spaces included.
      SetStyle(element_, "whiteSpace", "pre");
      break;
    case Kind::GroupFrame: {
      element_ = CreateElement("fieldset");
      text_ = CreateElement("legend");
      element_.call<void>("append", text_);
      // The items share the frame's height evenly, one column of equal rows.
      SetStyle(element_, "display", "flex");
      SetStyle(element_, "flexDirection", "column");
      SetStyle(element_, "padding", "0 2px 2px 8px");
      SetStyle(element_, "border", "1px solid #a0a0a0");
      break;
    }
    case Kind::RadioItem: {
      element_ = CreateElement("label");
      input_ = CreateElement("input");
      input_.set("type", "radio");
      input_.set("name", frame->groupName_);
      SetStyle(input_, "margin", "0 4px 0 0");
      text_ = CreateElement("span");
      element_.call<void>("append", input_, text_);
      SetStyle(element_, "flex", "1");
      SetStyle(element_, "display", "flex");
      SetStyle(element_, "alignItems", "center");
      SetStyle(element_, "whiteSpace", "pre");
      listener_ = WebEvents::Add([this] { events_.CheckChanged(); }, WebEvents::Source::Input);
      WebEvents::Listen(input_, "change", listener_);
      frame->element_.call<void>("append", element_);
      break;
    }
    case Kind::Image: element_ = CreateElement("canvas"); break;
  }
  if (input_.isUndefined()) input_ = element_;
  if (text_.isUndefined()) text_ = element_;
  input_.set("id", NewElementId());
  if (kind == Kind::GroupFrame) groupName_ = input_["id"].as<std::string>();
  if (kind != Kind::RadioItem) {
    SetStyle(element_, "position", "absolute");
    SetStyle(element_, "boxSizing", "border-box");
    SetStyle(element_, "margin", "0");
    client.call<void>("append", element_);
  }
  if (kind == Kind::Edit) SetStyle(element_, "padding", "0 2px");
  // A caption on one line, as on the desktop, even where it is a close fit.
  if (kind == Kind::Button) {
    SetStyle(element_, "padding", "0");
    SetStyle(element_, "whiteSpace", "nowrap");
  }
  // Until told, nothing is a tab stop.
  if (kind == Kind::Button || kind == Kind::Edit || kind == Kind::RadioItem) input_.set("tabIndex", -1);
  if (kind == Kind::Image) view_ = std::make_unique<ImageView>(element_, client, events_);
}

WebControl::~WebControl() {
  if (listener_ != 0) WebEvents::Remove(listener_);
  if (enter_ != 0) WebEvents::Remove(enter_);
  field_.reset();
  view_.reset();
  element_.call<void>("remove");
}

void WebControl::SetText(const std::string& text) {
  switch (kind_) {
    case Kind::Edit: input_.set("value", text); break;
    case Kind::Image: view_->setName(text); break;
    default: text_.set("textContent", text); break;
  }
}

std::string WebControl::Text() const {
  switch (kind_) {
    case Kind::Edit: return input_["value"].as<std::string>();
    case Kind::Image: return view_->name();
    default: return text_["textContent"].as<std::string>();
  }
}

void WebControl::SetBounds(const native::Bounds& b) {
  if (kind_ == Kind::RadioItem) return;  // its frame places it
  SetStyle(element_, "left", Pixels(b.left));
  SetStyle(element_, "top", Pixels(b.top));
  if (kind_ == Kind::Label) return;  // sized by SetTextSize
  if (kind_ == Kind::Image) {
    view_->setSize(b.width, b.height);
    return;
  }
  SetStyle(element_, "width", Pixels(b.width));
  SetStyle(element_, "height", Pixels(b.height));
}

// The width only: the line's height is the page's, as for any element of text.
void WebControl::SetTextSize(const native::TextSize& size) {
  const double ratio = PixelRatio();
  SetStyle(element_, "width", std::to_string(size.width / ratio) + "px");
}

void WebControl::SetFont(const native::Font& font) {
  SetStyle(element_, "fontFamily", CssFontFamily(font.face));
  SetStyle(element_, "fontSize", Pixels(font.height));
  SetStyle(element_, "color", CssColor(font.color));
  if (kind_ == Kind::GroupFrame) SetStyle(text_, "font", "inherit");
}

// Tab passes an element of tabindex -1 by, but a click or the arrow keys still focus it.
void WebControl::SetTabStop(bool tabStop) {
  if (kind_ == Kind::Button || kind_ == Kind::Edit || kind_ == Kind::RadioItem)
    input_.set("tabIndex", tabStop ? 0 : -1);
}

// The page tells of the user's changes only, as it should.
void WebControl::SetChecked(bool checked) { input_.set("checked", checked); }

// The for attribute names the field after the label, for screen readers too.
void WebControl::SetLabelFor(native::Control* target) {
  if (target)
    element_.call<void>("setAttribute", val("for"), static_cast<WebControl*>(target)->input_["id"]);
  else
    element_.call<void>("removeAttribute", val("for"));
}

double WebControl::PixelRatio() const { return val::global("window")["devicePixelRatio"].as<double>(); }

void WebControl::ShowBitmap(const TBitmap* bitmap) {
  if (view_) view_->setBitmap(bitmap);
}

void WebControl::InvalidateRows(const TRows& rows) { view_->invalidateRows(rows); }

void WebControl::AnnounceDescriptionChanged() { view_->describe(); }

void WebControl::Later(std::function<void()> step) { view_->later(std::move(step)); }

void WebControl::SetDescriptionProvider(std::function<std::string()> provider) {
  view_->setDescriptionProvider(std::move(provider));
}

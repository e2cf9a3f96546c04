#include "WebForm.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Layout.h"
#include "WebControl.h"
#include "WebDom.h"

using emscripten::val;

namespace {

// A canvas of its own, never shown: its context measures text as the page lays it out.
val& MeasuringContext() {
  static val context = CreateElement("canvas").call<val>("getContext", val("2d"));
  return context;
}

double TextWidth(const std::string& css, const std::string& text) {
  val& context = MeasuringContext();
  context.set("font", css);
  return context.call<val>("measureText", text)["width"].as<double>();
}

}  // namespace

WebForm::WebForm() : client_(CreateElement("div")) {
  client_.set("id", NewElementId());
  SetStyle(client_, "position", "relative");
  SetStyle(client_, "overflow", "hidden");
  SetStyle(client_, "display", "none");
}

WebForm::~WebForm() { client_.call<void>("remove"); }

// The page has no windows to close: nothing asks the form to close.
std::unique_ptr<native::Form> native::MakeForm(FormEvents&, Application*) { return std::make_unique<WebForm>(); }

std::unique_ptr<native::Control> WebForm::MakeControl(native::Kind kind, native::ControlEvents& events,
                                                      native::Control* frame) {
  return std::make_unique<WebControl>(kind, events, client_, static_cast<WebControl*>(frame));
}

void WebForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (shown_) val::global("document").set("title", caption_);
}

// The bounds are the window's outer ones; the page shows its client area
// alone, as large as the Windows build's is at 96 dpi: the outer size less a
// frame of 4 pixels on each side and a caption bar of 19 above.
void WebForm::SetBounds(const native::Bounds& bounds) {
  SetStyle(client_, "width", Pixels(std::max(0, bounds.width - 2 * kFrame)));
  SetStyle(client_, "height", Pixels(std::max(0, bounds.height - kCaptionBar - 2 * kFrame)));
}

void WebForm::SetColor(TColor color) { SetStyle(client_, "backgroundColor", CssColor(color)); }

// The form takes the place of what the page shows before the program runs
// (its element "zeichnen"); the page scrolls when it is smaller than the form.
void WebForm::Show() {
  if (client_["parentNode"].isNull()) {
    const val document = val::global("document");
    const val place = document.call<val>("getElementById", val("zeichnen"));
    if (place.isNull())
      document["body"].call<void>("append", client_);
    else
      place.call<void>("replaceChildren", client_);
  }
  SetStyle(client_, "display", "block");
  shown_ = true;
  val::global("document").set("title", caption_);
}

void WebForm::Hide() {
  SetStyle(client_, "display", "none");
  shown_ = false;
}

// Tab follows the document's order: the listed controls' elements go first,
// in order (a radio item with its frame), the others after them.
void WebForm::SetTabOrder(const std::vector<native::Control*>& order) {
  const val before = val::global("Array").call<val>("from", client_["children"]);
  const val listed = val::global("Set").new_();
  for (native::Control* control : order) {
    const auto* web = static_cast<WebControl*>(control);
    if (web->kind() == native::Kind::RadioItem) continue;
    listed.call<void>("add", web->element());
    client_.call<void>("append", web->element());
  }
  const int count = before["length"].as<int>();
  for (int i = 0; i < count; ++i) {
    const val element = before[i];
    if (!listed.call<bool>("has", element)) client_.call<void>("append", element);
  }
}

void WebForm::Focus(native::Control& control) { static_cast<WebControl&>(control).focusTarget().call<void>("focus"); }

// A page may name any face; the browser has it when a text in it differs
// from the generic faces it would fall back to.
bool WebForm::HasScalableFace(const std::string& face) const {
  // A handful of faces: a list, which costs less code than a map.
  static std::vector<std::pair<std::string, bool>> known;
  for (const auto& [name, has] : known)
    if (name == face) return has;
  const std::string sample = "mmmmmmmmmmlli WQ 0123456789";
  bool present = false;
  for (const char* generic : {"monospace", "serif"})
    present = present || TextWidth("72px " + CssFontFamily(face, generic), sample) !=
                             TextWidth(std::string("72px ") + generic, sample);
  known.emplace_back(face, present);
  return present;
}

native::TextSize WebForm::MeasureText(const native::Font& font, const std::string& text) const {
  const double ratio = val::global("window")["devicePixelRatio"].as<double>();
  const int pixels = std::max(1, DevicePixels(font.height, ratio));
  val& context = MeasuringContext();
  context.set("font", Pixels(pixels) + " " + CssFontFamily(font.face));
  const val metrics = context.call<val>("measureText", text);
  const val ascent = metrics["fontBoundingBoxAscent"];
  const double height =
      ascent.isUndefined() ? 1.15 * pixels : ascent.as<double>() + metrics["fontBoundingBoxDescent"].as<double>();
  return {static_cast<int>(std::ceil(metrics["width"].as<double>())), static_cast<int>(std::ceil(height))};
}

// The page is the window; the user works in the shown form that holds the focus.
bool WebForm::IsActive() const {
  return shown_ && client_.call<bool>("contains", val::global("document")["activeElement"]);
}

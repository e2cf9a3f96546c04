#include "ControlDriver.h"

#include <emscripten/emscripten.h>
#include <emscripten/val.h>
#include <gtest/gtest.h>

#include <cmath>

#include "WebAccess.h"
#include "WebEvents.h"
#include "WebInput.h"

using emscripten::EM_VAL;
using emscripten::val;

namespace {

// clang-format off
// A promise that settles after the delay, for a bounded wait.
EM_JS(EM_VAL, After, (int milliseconds), {
  return Emval.toHandle(new Promise((resolve) => setTimeout(resolve, milliseconds)));
});
// clang-format on

// What screen readers are told of an image's description is its describing
// element's text: the changes to it, each with the records not yet handed out.
// clang-format off
EM_JS(void, WatchDescriptions, (), {
  const changes = new Map();
  const count = (records) => {
    for (const record of records) {
      const id = record.target.id || (record.target.parentNode || {}).id;
      changes.set(id, (changes.get(id) || 0) + 1);
    }
  };
  const watch = new MutationObserver(count);
  watch.observe(document.body, {childList: true, characterData: true, subtree: true});
  Module.zeichnenDescriptionChanges = (id) => {
    count(watch.takeRecords());
    return changes.get(id) || 0;
  };
  Module.zeichnenStopWatchingDescriptions = () => watch.disconnect();
});

EM_JS(int, DescriptionChangesOf, (EM_VAL canvas), {
  return Module.zeichnenDescriptionChanges(Emval.toValue(canvas).getAttribute("aria-describedby"));
});

EM_JS(void, StopWatchingDescriptions, (), {
  Module.zeichnenStopWatchingDescriptions();
});
// clang-format on

}  // namespace

struct ControlDriver::Impl {
  explicit Impl(TForm& f) : form(f) {}
  TForm& form;
  std::vector<int> posted;
};

ControlDriver::ControlDriver(TForm& form) : impl_(std::make_unique<Impl>(form)) { WatchDescriptions(); }

ControlDriver::~ControlDriver() {
  StopWatchingDescriptions();
  for (int id : impl_->posted) WebEvents::Remove(id);
  ::ProcessEvents();
}

bool ControlDriver::Show() {
  impl_->form.Show();
  ::ProcessEvents();
  return ShownOnThePage(ClientOf(impl_->form));
}

// A page's CSS pixel is 1/96 inch; the device-pixel ratio scales it.
int ControlDriver::Dpi() const { return static_cast<int>(std::lround(96 * PixelRatio())); }

void ControlDriver::Click(const TControl& control) { ClickMiddle(ElementOf(control)); }

void ControlDriver::ClickItem(const TRadioGroup& group, int index) {
  ClickMiddle(NodeValue(ItemsOf(group).at(static_cast<std::size_t>(index))->focusTarget()));
}

void ControlDriver::Press(Key key) {
  static const char* const kKeys[] = {"Tab", "ArrowUp", "ArrowDown", "Space", "Enter", "End", "Home"};
  PressKey(kKeys[static_cast<int>(key)]);
}

void ControlDriver::Type(const std::string& text) { TypeText(text); }

void ControlDriver::Retype(const TEdit& field, const std::string& text) { ReplaceText(ElementOf(field), text); }

void ControlDriver::Paste(const std::string& text) { PasteText(text); }

// The leading colons pick the free function; without them this would call itself without end.
void ControlDriver::ProcessEvents() { ::ProcessEvents(); }

// The page's events meanwhile run in the backend's nested loop.
void ControlDriver::WaitForEvents(int milliseconds) {
  RunNestedLoopUntil(val::take_ownership(After(milliseconds)));
}

void ControlDriver::Post(std::function<void()> step, int milliseconds) {
  // The step stays in WebEvents and only its id goes into the delayed dispatch, so removing the id
  // is enough to drop it.
  const int id = WebEvents::Add(std::move(step), WebEvents::Source::Program);
  impl_->posted.push_back(id);
  DispatchLater(id, milliseconds);
}

// The tests that need these skip in the browser; one that does not fails here.
void ControlDriver::QuitLoop() {
  ADD_FAILURE() << "a page's loop is the browser's: Run never returns, nothing ends it";
}

void ControlDriver::Resize(int, int) {
  ADD_FAILURE() << "a page has no window to resize: the viewport is the browser's";
}

std::string ControlDriver::Text(const TControl& control) const {
  const WebControl& web = WebControlOf(control);
  switch (web.kind()) {
    case native::Kind::Edit: return NodeValue(web.focusTarget())["value"].as<std::string>();
    case native::Kind::Image: {
      const val label = NodeValue(web.element()).call<val>("getAttribute", val("aria-label"));
      return label.isNull() ? std::string() : label.as<std::string>();
    }
    default: return NodeValue(web.textElement())["textContent"].as<std::string>();
  }
}

std::vector<std::string> ControlDriver::Items(const TRadioGroup& group) const {
  std::vector<std::string> captions;
  for (const WebControl* item : ItemsOf(group))
    captions.push_back(NodeValue(item->textElement())["textContent"].as<std::string>());
  return captions;
}

int ControlDriver::CheckedItem(const TRadioGroup& group) const {
  const std::vector<const WebControl*> items = ItemsOf(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (NodeValue(items[i]->focusTarget())["checked"].as<bool>()) return static_cast<int>(i);
  return -1;
}

bool ControlDriver::HasFocus(const TControl& control) const {
  const val focus = val::global("document")["activeElement"];
  if (focus.strictlyEquals(FocusTargetOf(control))) return true;
  for (const WebControl* item : ItemsOf(control))
    if (focus.strictlyEquals(NodeValue(item->focusTarget()))) return true;
  return false;
}

int ControlDriver::FocusedItem(const TRadioGroup& group) const {
  const val focus = val::global("document")["activeElement"];
  const std::vector<const WebControl*> items = ItemsOf(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (focus.strictlyEquals(NodeValue(items[i]->focusTarget()))) return static_cast<int>(i);
  return -1;
}

std::string ControlDriver::FocusedKind() const {
  const val focus = val::global("document")["activeElement"];
  if (focus.isNull() || focus.strictlyEquals(val::global("document")["body"])) return {};
  return focus["tagName"].as<std::string>();
}

int ControlDriver::FontPixels(const TControl& control) const { return FontPixelsOf(ElementOf(control)); }

// The first face the element's style names, unquoted.
std::string ControlDriver::FontFace(const TControl& control) const {
  const val style = val::global("window").call<val>("getComputedStyle", ElementOf(control));
  std::string family = style["fontFamily"].as<std::string>();
  family = family.substr(0, family.find(','));
  if (family.size() >= 2 && family.front() == '"' && family.back() == '"') family = family.substr(1, family.size() - 2);
  return family;
}

TRect ControlDriver::Bounds(const TControl& control) const { return RectIn(ClientOf(impl_->form), ElementOf(control)); }

TRect ControlDriver::ItemBounds(const TRadioGroup& group, int index) const {
  return RectIn(ClientOf(impl_->form), NodeValue(ItemsOf(group).at(static_cast<std::size_t>(index))->element()));
}

bool ControlDriver::ScrollBarShown(bool) const {
  // ADD_FAILURE marks the test as failed but lets it go on, so a value still has to be returned.
  ADD_FAILURE() << "a form in a page has no scroll bars: the page scrolls";
  return false;
}

std::unique_ptr<TBitmap> ControlDriver::Screen(const TImage& image) const { return CanvasPixels(ElementOf(image)); }

int ControlDriver::DescriptionChanges(const TImage& image) const {
  return DescriptionChangesOf(ElementOf(image).as_handle());
}

void ControlDriver::Expose(const TImage&, const TRect&) {
  ADD_FAILURE() << "a canvas keeps what it was given: nothing in a page asks it to repaint a part";
}

std::string ControlDriver::Caption() const { return val::global("document")["title"].as<std::string>(); }

// The page is the form's screen and shows its client area alone: the frame
// is the client element's box in the viewport, grown by the frame and caption
// bar that the page leaves out.
TRect ControlDriver::Frame() const {
  const TRect client = RectIn(val::global("document")["documentElement"], ClientOf(impl_->form));
  const auto at = [](int pixels) { return static_cast<int>(std::lround(pixels * PixelRatio())); };
  return TRect{client.Left - at(WebForm::kFrame), client.Top - at(WebForm::kFrame + WebForm::kCaptionBar),
               client.Right + at(WebForm::kFrame), client.Bottom + at(WebForm::kFrame)};
}

TColor ControlDriver::Color() const { return ComputedColor(ClientOf(impl_->form), "backgroundColor"); }

// A page's default button is its form's submit button, which Enter presses
// from any field; a button outside a form, or of type "button", is none.
bool ControlDriver::EnterPresses(const TButton& button) const {
  const val element = ElementOf(button);
  return element["type"].as<std::string>() == "submit" && !element["form"].isNull();
}

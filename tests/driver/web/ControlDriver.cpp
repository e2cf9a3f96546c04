/*
 * Drives a form shown as elements of a browser page and reads its state from the live document
 * through emscripten. Input goes through helpers that act on an element or on the current focus,
 * and comparisons of focus are made on the elements themselves. Posted steps are kept in WebEvents
 * under ids that this driver remembers, so that its destructor can withdraw them. Operations a
 * page has no counterpart for record a test failure and return.
 */
#include "ControlDriver.h"

#include <emscripten/val.h>
#include <gtest/gtest.h>

#include <cmath>

#include "WebAccess.h"
#include "WebEvents.h"
#include "WebInput.h"

using emscripten::val;

namespace {

const val& FocusTargetOf(const TControl& control) { return WebControlOf(control).focusTarget(); }

}  // namespace

struct ControlDriver::Impl {
  explicit Impl(TForm& f) : form(f) {}
  TForm& form;
  DialogAnswers answers;
  // The ids of all steps posted so far; those that have run stay in the list too.
  std::vector<int> posted;
};

ControlDriver::ControlDriver(TForm& form) : impl_(std::make_unique<Impl>(form)) {}

ControlDriver::~ControlDriver() {
  // Withdraws the steps first and then lets events run, so none of them can start in that last
  // round. Impl, with its dialog answers, still lives during it.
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
  // Aims at the item's focus target, not at the whole element that ItemBounds measures. A negative
  // index turns into a huge size_t, which at() rejects.
  ClickMiddle(ItemsOf(group).at(static_cast<std::size_t>(index))->focusTarget());
}

void ControlDriver::Press(Key key) {
  // Indexed by the value of Key, so the order must match the enum: Key::Return is 4 and gives
  // "Enter".
  static const char* const kKeys[] = {"Tab", "ArrowUp", "ArrowDown", "Space", "Enter", "End"};
  PressKey(kKeys[static_cast<int>(key)]);
}

void ControlDriver::Type(const std::string& text) { TypeText(text); }

// The leading colons pick the free function; without them this would call itself without end.
void ControlDriver::ProcessEvents() { ::ProcessEvents(); }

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
    // What a user types changes an input's value property, not its text content.
    case native::Kind::Edit: return web.focusTarget()["value"].as<std::string>();
    case native::Kind::Image: {
      const val label = web.element().call<val>("getAttribute", val("aria-label"));
      // getAttribute gives null when the attribute is absent, and null can't be converted to a
      // string.
      return label.isNull() ? std::string() : label.as<std::string>();
    }
    default: return web.textElement()["textContent"].as<std::string>();
  }
}

std::vector<std::string> ControlDriver::Items(const TRadioGroup& group) const { return ItemCaptions(group); }

int ControlDriver::CheckedItem(const TRadioGroup& group) const { return CheckedItemOf(group); }

bool ControlDriver::HasFocus(const TControl& control) const {
  const val focus = val::global("document")["activeElement"];
  // strictlyEquals is JavaScript's ===, so it asks for the very same element, not a similar one.
  if (focus.strictlyEquals(FocusTargetOf(control))) return true;
  for (const WebControl* item : ItemsOf(control))
    if (focus.strictlyEquals(item->focusTarget())) return true;
  return false;
}

int ControlDriver::FocusedItem(const TRadioGroup& group) const {
  // With nothing focused this is usually the page's body, which matches no item and leads to -1.
  const val focus = val::global("document")["activeElement"];
  const std::vector<const WebControl*> items = ItemsOf(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (focus.strictlyEquals(items[i]->focusTarget())) return static_cast<int>(i);
  return -1;
}

int ControlDriver::FontPixels(const TControl& control) const { return FontPixelsOf(ElementOf(control)); }

TRect ControlDriver::Bounds(const TControl& control) const { return RectIn(ClientOf(impl_->form), ElementOf(control)); }

TRect ControlDriver::ItemBounds(const TRadioGroup& group, int index) const {
  return RectIn(ClientOf(impl_->form), ItemsOf(group).at(static_cast<std::size_t>(index))->element());
}

bool ControlDriver::ScrollBarShown(bool) const {
  // ADD_FAILURE marks the test as failed but lets it go on, so a value still has to be returned.
  ADD_FAILURE() << "a form in a page has no scroll bars: the page scrolls";
  return false;
}

std::unique_ptr<TBitmap> ControlDriver::Screen(const TImage& image) const { return CanvasPixels(ElementOf(image)); }

void ControlDriver::Expose(const TImage&, const TRect&) {
  ADD_FAILURE() << "a canvas keeps what it was given: nothing in a page asks it to repaint a part";
}

void ControlDriver::AnswerDialogsWith(DialogKey key) { impl_->answers.AnswerWith(key); }

const std::vector<SeenDialog>& ControlDriver::Dialogs() const { return impl_->answers.Seen(); }

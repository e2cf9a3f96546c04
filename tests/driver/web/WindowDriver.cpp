#include "WindowDriver.h"

#include <emscripten/emscripten.h>
#include <emscripten/val.h>
#include <gtest/gtest.h>

#include <chrono>

#include "FormCreation.h"
#include "TApplication.h"
#include "TimeScale.h"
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

}  // namespace

struct WindowDriver::Impl {
  DialogAnswers answers;
  bool shown = false;
};

WindowDriver::WindowDriver() : impl_(std::make_unique<Impl>()) {
  // The figure list is program-wide; a fresh one, not its own clear (which
  // is under test), empties it.
  figurenliste = Figurenliste();
  Application->SetTitle("Zeichnen");
  form_ = std::make_unique<TForm1>(nullptr);
  RunCreateEvent(*form_);
  form_->Show();
  ProcessEvents();
  impl_->shown = ShownOnThePage(ClientOf(*form_));
}

WindowDriver::~WindowDriver() {
  form_.reset();
  ProcessEvents();
}

bool WindowDriver::Shown() const { return impl_->shown; }

void WindowDriver::Type(TEdit& field, const std::string& text) { ReplaceText(ElementOf(field), text); }

void WindowDriver::Paste(TEdit& field, const std::string& text) { field.SetText(text); }

void WindowDriver::Click(TButton& button) { ClickMiddle(ElementOf(button)); }

void WindowDriver::ChooseItem(TRadioGroup& group, int index) {
  if (index < 0) {
    group.SetItemIndex(-1);
    return;
  }
  ClickMiddle(ItemsOf(group).at(static_cast<std::size_t>(index))->focusTarget());
}

int WindowDriver::ItemNamed(const TRadioGroup& group, const std::string& caption) const {
  const std::vector<std::string> items = Items(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == caption) return static_cast<int>(i);
  return -1;
}

void WindowDriver::PressTab() { PressKey("Tab"); }

std::string WindowDriver::Focused() const {
  const val focus = val::global("document")["activeElement"];
  if (focus.isNull() || focus.strictlyEquals(val::global("document")["body"])) return {};
  const TForm1& f = *form_;
  const TControl* controls[] = {f.btnZeichne, f.btnLoeschen, f.btnWiderrufen,  f.edtX,    f.edtY,
                                f.edtBreite,  f.edtHoehe,    f.zeichenflaeche, f.rbgFigur};
  for (const TControl* control : controls) {
    if (focus.strictlyEquals(WebControlOf(*control).focusTarget())) return control->Name();
    for (const WebControl* item : ItemsOf(*control))
      if (focus.strictlyEquals(item->focusTarget()))
        return control->Name() + "/" + item->textElement()["textContent"].as<std::string>();
  }
  return "(" + focus["tagName"].as<std::string>() + ")";
}

std::string WindowDriver::Caption() const { return val::global("document")["title"].as<std::string>(); }

// The page is the form's screen: its frame is the client element's box in
// the viewport, the page having no frame of its own.
TRect WindowDriver::Frame() const { return RectIn(val::global("document")["documentElement"], ClientOf(*form_)); }

TColor WindowDriver::Color() const { return ComputedColor(ClientOf(*form_), "backgroundColor"); }

TRect WindowDriver::Bounds(const TControl& control) const { return RectIn(ClientOf(*form_), ElementOf(control)); }

int WindowDriver::FontPixels(const TControl& control) const { return FontPixelsOf(ElementOf(control)); }

// A page's default button is its form's submit button, which Enter presses
// from any field; a button outside a form, or of type "button", is none.
bool WindowDriver::EnterPresses(const TButton& button) const {
  const val element = ElementOf(button);
  return element["type"].as<std::string>() == "submit" && !element["form"].isNull();
}

std::string WindowDriver::Text(const TEdit& field) const { return ElementOf(field)["value"].as<std::string>(); }

std::vector<std::string> WindowDriver::Items(const TRadioGroup& group) const { return ItemCaptions(group); }

int WindowDriver::SelectedItem(const TRadioGroup& group) const { return CheckedItemOf(group); }

const TBitmap* WindowDriver::Surface() const { return form_->zeichenflaeche->Picture(); }

std::unique_ptr<TBitmap> WindowDriver::ShownSurface() const {
  ProcessEvents();
  return CanvasPixels(ElementOf(*form_->zeichenflaeche));
}

// Each step from a timer task of its own, run by the backend's nested loop
// as the page's events are.
bool WindowDriver::RunFromEventLoop(const std::vector<std::function<void()>>& steps) {
  std::size_t next = 0;
  int handler = 0;
  handler = WebEvents::Add(
      [&] {
        if (next == steps.size()) return;
        steps[next++]();
        if (next < steps.size()) DispatchLater(handler, 0);
      },
      WebEvents::Source::Program);
  DispatchLater(handler, 0);
  const auto end = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(20));
  while (next < steps.size() && std::chrono::steady_clock::now() < end)
    WebEvents::RunNestedLoop(val::take_ownership(After(10)));
  WebEvents::Remove(handler);
  ProcessEvents();
  return next == steps.size();
}

void WindowDriver::AnswerDialogsWith(DialogKey key) { impl_->answers.AnswerWith(key); }

const std::vector<SeenDialog>& WindowDriver::Dialogs() const { return impl_->answers.Seen(); }

namespace {

// The forms' elements carry the backend's ids; a deleted form takes its own
// with it.
class NoElementLeft : public ::testing::Environment {
 public:
  void TearDown() override {
    const val left = val::global("document").call<val>("querySelectorAll", val("[id^=zeichnen-]"));
    const int count = left["length"].as<int>();
    EXPECT_EQ(count, 0) << count << " elements of controls were never removed, the first a "
                        << (count > 0 ? left[0]["tagName"].as<std::string>() : std::string());
  }
};

}  // namespace

void ExpectNoWindowLeftAfterTheTests() {
  static const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new NoElementLeft);  // owned by GoogleTest
    return true;
  }();
  (void)registered;
}

// The page has no warning to drop.
QuietDialogWarnings::QuietDialogWarnings() = default;

QuietDialogWarnings::~QuietDialogWarnings() = default;

/*
 * Builds a fresh program window for a test and hands input and reading back to one ControlDriver,
 * which works on the real widgets. The constructor runs the create event before it shows the form
 * and keeps the outcome for Shown. Paste and unselecting in ChooseItem set the control directly
 * instead of going through user input. RunFromEventLoop chains its steps through the driver's
 * Post, and a GoogleTest environment at the end checks for windows left after the last test.
 */
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <chrono>

#include "FormCreation.h"
#include "GuiTestRun.h"
#include "TApplication.h"
#include "TimeScale.h"

WindowDriver::WindowDriver() {
  // The figure list is program-wide; a fresh one, not its own clear (which
  // is under test), empties it.
  figurenliste = Figurenliste();
  Application->SetTitle("Zeichnen");
  form_ = std::make_unique<TForm1>(nullptr);
  // The driver is there before the create event runs, so a message dialog opened by that event is
  // already answered.
  controls_ = std::make_unique<ControlDriver>(*form_);
  // The create event makes the surface's bitmap, so it comes before the window is shown and
  // painted.
  RunCreateEvent(*form_);
  shown_ = controls_->Show();
}

WindowDriver::~WindowDriver() {
  form_.reset();
  // Handles what deleting the form left queued before another test builds its window. The form is
  // gone by now, so nothing called here may use it.
  controls_->ProcessEvents();
}

bool WindowDriver::Shown() const { return shown_; }

void WindowDriver::Type(TEdit& field, const std::string& text) { controls_->Retype(field, text); }

void WindowDriver::Paste(TEdit& field, const std::string& text) { field.SetText(text); }

void WindowDriver::Click(TButton& button) { controls_->Click(button); }

void WindowDriver::ChooseItem(TRadioGroup& group, int index) {
  if (index < 0)
    group.SetItemIndex(-1);
  else
    controls_->ClickItem(group, index);
}

// The first of several equal captions wins. A caption that is not found gives -1, which ChooseItem
// would take as a request to unselect.
int WindowDriver::ItemNamed(const TRadioGroup& group, const std::string& caption) const {
  const std::vector<std::string> items = Items(group);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == caption) return static_cast<int>(i);
  return -1;
}

void WindowDriver::PressTab() { controls_->Press(ControlDriver::Key::Tab); }

std::string WindowDriver::Focused() const {
  const std::string kind = controls_->FocusedKind();
  if (kind.empty()) return {};
  const TForm1& f = *form_;
  const TControl* controls[] = {f.btnZeichne, f.btnLoeschen, f.btnWiderrufen,  f.edtX,    f.edtY,
                                f.edtBreite,  f.edtHoehe,    f.zeichenflaeche, f.rbgFigur};
  // HasFocus also accepts a focused child, so the radio group matches when one of its items has
  // the focus; the item's caption is then added, or "?" when the focus is on the group itself.
  for (const TControl* control : controls) {
    if (!controls_->HasFocus(*control)) continue;
    if (control != f.rbgFigur) return control->Name();
    const int item = controls_->FocusedItem(*f.rbgFigur);
    return control->Name() + "/" + (item >= 0 ? Items(*f.rbgFigur).at(static_cast<std::size_t>(item)) : "?");
  }
  // Appended, not "(" + std::string&&, which g++ 12 for Windows misreports (-Wrestrict).
  std::string unknown = "(";
  unknown += kind;
  unknown += ")";
  return unknown;
}

std::string WindowDriver::Caption() const { return controls_->Caption(); }

TRect WindowDriver::Frame() const { return controls_->Frame(); }

TColor WindowDriver::Color() const { return controls_->Color(); }

TRect WindowDriver::Bounds(const TControl& control) const { return controls_->Bounds(control); }

int WindowDriver::FontPixels(const TControl& control) const { return controls_->FontPixels(control); }

bool WindowDriver::EnterPresses(const TButton& button) const { return controls_->EnterPresses(button); }

std::string WindowDriver::Text(const TEdit& field) const { return controls_->Text(field); }

std::vector<std::string> WindowDriver::Items(const TRadioGroup& group) const { return controls_->Items(group); }

int WindowDriver::SelectedItem(const TRadioGroup& group) const { return controls_->CheckedItem(group); }

const TBitmap* WindowDriver::Surface() const { return form_->zeichenflaeche->Picture(); }

std::unique_ptr<TBitmap> WindowDriver::ShownSurface() const {
  // Screen reads only what was painted last, so a change still waiting for its paint would be
  // missed without this.
  controls_->ProcessEvents();  // what is still to be painted
  return controls_->Screen(*form_->zeichenflaeche);
}

bool WindowDriver::RunFromEventLoop(const std::vector<std::function<void()>>& steps) {
  // Shared with the posted steps: one that comes after the wait gave up
  // finds it over and runs nothing.
  struct Run {
    std::vector<std::function<void()>> steps;
    // The index of the step to run next, which is also the number of steps started.
    std::size_t next = 0;
    bool over = false;
  };
  const auto run = std::make_shared<Run>();
  run->steps = steps;
  ControlDriver& controls = *controls_;
  std::function<void()> step;
  step = [run, &controls, &step] {
    // The check of over has to stay first: a step that comes after the wait gave up must not touch
    // the caller's local variable step, which it holds by reference.
    if (run->over || run->next == run->steps.size()) return;
    // The count goes up before the step runs, and the next step is posted only after this one
    // returns. A step that waits in a modal dialog therefore holds back those after it.
    run->steps[run->next++]();
    if (run->next < run->steps.size()) controls.Post(step);
  };
  controls.Post(step);
  const auto end = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(20));
  while (run->next < run->steps.size() && std::chrono::steady_clock::now() < end) controls.WaitForEvents(10);
  // Set before the last ProcessEvents, so that a step still queued there ends at its first check.
  // With three steps of which two ran in time, next stays 2 and the result is false; an empty list
  // gives true.
  run->over = true;
  controls.ProcessEvents();
  return run->next == run->steps.size();
}

void WindowDriver::AnswerDialogsWith(DialogKey key) { controls_->AnswerDialogsWith(key); }

const std::vector<SeenDialog>& WindowDriver::Dialogs() const { return controls_->Dialogs(); }

namespace {

class NoWindowLeft : public ::testing::Environment {
 public:
  void TearDown() override {
    const std::vector<std::string> left = GuiTestRun::WindowsLeft();
    std::string named;
    // Names five at the most, to keep the message short; the full number is in the message as
    // well.
    for (std::size_t i = 0; i < left.size() && i < 5; ++i) named += (i ? ", " : "") + left[i];
    EXPECT_TRUE(left.empty()) << left.size() << " windows or controls were never deleted: " << named;
  }
};

}  // namespace

void ExpectNoWindowLeftAfterTheTests() {
  // The static makes the registration happen once, however many tests call this; a second
  // environment would report the same windows again.
  static const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new NoWindowLeft);  // owned by GoogleTest
    return true;
  }();
  (void)registered;
}

// The controls on their own, driven with real input on every backend and
// read back from the window system, at the test run's dpi (TestDpi.h).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControlDriver.h"
#include "Dialogs.h"
#include "EConvertError.h"
#include "TApplication.h"
#include "TButton.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TControlImpl.h"
#include "TRadioGroup.h"
#include "TestDpi.h"

namespace {

// The fonts of the program's layout: the window's and the labels' own.
const TFont kFormFont{"MS Sans Serif", -11, clWindowText};
// Differs from the form's height so that a test can tell an own font from an inherited one. The
// tests expect the absolute value as pixels: -13 is read back as 13, scaled to the dpi.
const TFont kOwnFont{"MS Sans Serif", -13, clWindowText};

struct Place {
  int left, top, width, height;
};
constexpr Place kImage{200, 10, 40, 30};
// Only left and top are compared later. The label sizes itself to its caption, so 12 by 16 is not
// what is read back.
constexpr Place kLabel{10, 10, 12, 16};
constexpr Place kSecond{10, 100, 80, 25};
constexpr Place kEdit{10, 40, 80, 21};
constexpr Place kFirst{10, 70, 80, 25};
constexpr Place kGroup{100, 10, 90, 120};

// One control of each kind, created in an order that differs from the tab order.
class TTestForm : public TForm {
 public:
  // Only the label gets a font of its own. The other controls show the form's font, and follow it
  // when a test changes it later.
  explicit TTestForm(TComponent* Owner) : TForm(Owner) {
    SetCaption("Prüfform");
    SetBounds(10, 10, 420, 300);
    SetFont(kFormFont);
    image = make<TImage>("image", kImage);
    label = make<TLabel>("label", kLabel);
    label->SetCaption("Höhe");
    label->SetFont(kOwnFont);
    second = make<TButton>("second", kSecond);
    second->SetCaption("zweiter");
    // Created in the order second, edit, first, group, but visited as first (0), second (1), edit
    // (2), group (3). The image and the label are given no tab order.
    second->SetTabOrder(1);
    edit = make<TEdit>("edit", kEdit);
    edit->SetText("edit");
    edit->SetTabOrder(2);
    first = make<TButton>("first", kFirst);
    first->SetCaption("erster");
    first->SetTabOrder(0);
    group = make<TRadioGroup>("group", kGroup);
    group->SetCaption("Gruppe");
    group->SetItems({"A", "B", "C"});
    // Item 1 is "B", which is why the tests expect Tab to enter the group at "group/B".
    group->SetItemIndex(1);
    group->SetTabOrder(3);
  }

  // A control more, also once the form is shown; without a place, none is set.
  template <class T>
  T* Add(std::string name, const Place* place = nullptr) {
    T* control = CreateControl<T>(std::move(name));
    if (place) control->SetBounds(place->left, place->top, place->width, place->height);
    return control;
  }

  // Plain pointers that this class never deletes; use them only while the form lives.
  TImage* image;
  TLabel* label;
  TButton* second;
  TEdit* edit;
  TButton* first;
  TRadioGroup* group;

 private:
  template <class T>
  T* make(std::string name, const Place& place) {
    T* control = CreateControl<T>(std::move(name));
    control->SetBounds(place.left, place.top, place.width, place.height);
    return control;
  }
};

// The application's title in these tests; the program's own is the start test's concern.
constexpr const char* kTitle = "Prüfprogramm";

// Gives each test a freshly shown form and a driver for it. The tests act through the driver and
// compare what it reads from the window system with the control's own properties.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->SetTitle(kTitle);
    form = std::make_unique<TTestForm>(nullptr);
    // The driver is built on the form, so the form has to exist first; TearDown therefore releases
    // them in the opposite order.
    driver = std::make_unique<ControlDriver>(*form);
    ASSERT_TRUE(driver->Show());
  }
  void TearDown() override {
    driver.reset();
    form.reset();
  }

  int device(int logical) const { return AtTestDpi(logical); }
  // Position and size are scaled separately and then added, because scaling the right edge
  // directly can round differently. At a factor of 1.25 with halves rounded up, left 10 and width
  // 30 give 13 + 38 = 51, while the edge 40 alone gives 50.
  TRect device(const Place& p) const {
    const int left = device(p.left);
    const int top = device(p.top);
    return TRect{left, top, left + device(p.width), top + device(p.height)};
  }
  // The first pixel where the screen does not show the image's bitmap, or "".
  std::string shownDifference() const {
    // Picture() is null until the image's canvas has been asked for, so a test must call Canvas()
    // before this.
    const TBitmap& bitmap = *form->image->Picture();
    const std::unique_ptr<TBitmap> shown = driver->Screen(*form->image);
    // Sizes are compared first, so that the loops read both bitmaps only at coordinates they
    // share.
    if (shown->Width() != bitmap.Width() || shown->Height() != bitmap.Height()) return "the screen's size differs";
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (shown->Pixel(x, y) != bitmap.Pixel(x, y))
          return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") the screen shows " +
                 std::to_string(shown->Pixel(x, y)) + ", the bitmap holds " + std::to_string(bitmap.Pixel(x, y));
    return "";
  }
  // Where the keyboard focus is, by the control's name.
  std::string focus() const {
    const TControl* controls[] = {form->first, form->second, form->edit, form->group, form->image, form->label};
    for (const TControl* control : controls)
      if (driver->HasFocus(*control)) {
        // Stays -1 for the controls other than the group, and then the name stands alone. With
        // item 1 of the group focused the result is "group/B".
        const int item = control == form->group ? driver->FocusedItem(*form->group) : -1;
        return control->Name() +
               (item >= 0 ? "/" + driver->Items(*form->group).at(static_cast<std::size_t>(item)) : "");
      }
    return "(none of the form's)";
  }

  std::unique_ptr<TTestForm> form;
  std::unique_ptr<ControlDriver> driver;
};

// The other tests scale layout numbers by the test run's dpi, which is meaningful only if the form
// was laid out at that same dpi.
TEST_F(ControlsTest, TheFormIsLaidOutAtTheScreensDpi) { EXPECT_EQ(driver->Dpi(), TestDpi()); }

TEST_F(ControlsTest, ClickRunsHandlerWithItsButtonAsSender) {
  std::vector<TObject*> senders;
  // Recording the senders checks count and identity at once: three clicks, one of them on a button
  // without a handler, must leave exactly two entries.
  form->first->OnClick = [&](TObject* sender) { senders.push_back(sender); };
  driver->Click(*form->first);
  driver->Click(*form->second);  // has no handler
  driver->Click(*form->first);
  EXPECT_EQ(senders, (std::vector<TObject*>{form->first, form->first}));
}

TEST_F(ControlsTest, SpaceBarPressesTheFocusedButton) {
  int clicks = 0;
  form->second->OnClick = [&](TObject*) { ++clicks; };
  driver->Press(ControlDriver::Key::Tab);
  ASSERT_EQ(focus(), "second");
  driver->Press(ControlDriver::Key::Space);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(focus(), "second");
}

// Enter presses the focused button however the focus came to it (the
// message, too, is closed by Enter; the focus goes back to the button).
enum class FocusBy { Click, Tab, MessageClosedByEnter };

struct EnterCase {
  const char* name;
  FocusBy by;
};

void PrintTo(const EnterCase& row, std::ostream* os) { *os << row.name; }

class EnterTest : public ControlsTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterTest, PressesTheButtonOnce) {
  const FocusBy by = GetParam().by;
  int clicks = 0;
  int others = 0;
  form->second->OnClick = [&](TObject*) {
    if (++clicks == 1 && by == FocusBy::MessageClosedByEnter) ShowMessage("Nachricht");
  };
  form->first->OnClick = [&](TObject*) { ++others; };
  if (by == FocusBy::Tab)
    driver->Press(ControlDriver::Key::Tab);
  else
    driver->Click(*form->second);
  driver->ProcessEvents();  // the window the message answered is active again
  if (by == FocusBy::MessageClosedByEnter) {
    ASSERT_EQ(driver->Dialogs().size(), 1u);
    ASSERT_TRUE(driver->Dialogs()[0].closed);
  }
  ASSERT_EQ(focus(), "second");
  const int before = clicks;
  driver->Press(ControlDriver::Key::Return);
  EXPECT_EQ(clicks, before + 1);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(focus(), "second");
}

INSTANTIATE_TEST_SUITE_P(Focus, EnterTest,
                         ::testing::Values(EnterCase{"AfterAClick", FocusBy::Click},
                                           EnterCase{"AfterTab", FocusBy::Tab},
                                           EnterCase{"AfterAMessageClosedByEnter", FocusBy::MessageClosedByEnter}),
                         [](const auto& row) { return std::string(row.param.name); });

// No button is the form's default, also not the one Enter pressed last.
TEST_F(ControlsTest, EnterInAFieldPressesNoButton) {
  int clicks = 0;
  form->first->OnClick = [&](TObject*) { ++clicks; };
  form->second->OnClick = [&](TObject*) { ++clicks; };
  driver->Press(ControlDriver::Key::Tab);
  driver->Press(ControlDriver::Key::Return);
  ASSERT_EQ(clicks, 1);
  driver->Click(*form->edit);
  ASSERT_EQ(focus(), "edit");
  driver->Press(ControlDriver::Key::Return);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(driver->Text(*form->edit), "edit");
  EXPECT_EQ(focus(), "edit");
  EXPECT_TRUE(driver->Dialogs().empty());
}

// Pasted with the platform's paste key at the end of the field's "7": a
// one-line field takes the text up to the first line break, whichever.
struct PasteCase {
  const char* name;
  std::string pasted;
  std::string held;
};

void PrintTo(const PasteCase& row, std::ostream* os) { *os << row.name; }

class PasteTest : public ControlsTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, TakesTheTextUpToTheFirstLineBreak) {
  const PasteCase& row = GetParam();
  form->edit->SetText("7");
  driver->Click(*form->edit);
  ASSERT_EQ(focus(), "edit");
  driver->Press(ControlDriver::Key::End);
  driver->Paste(row.pasted);
  EXPECT_EQ(driver->Text(*form->edit), row.held);
  EXPECT_EQ(form->edit->Text(), row.held);
  // The field goes on taking keys after the cut.
  driver->Type("8");
  EXPECT_EQ(form->edit->Text(), row.held + "8");
}

INSTANTIATE_TEST_SUITE_P(Texts, PasteTest,
                         ::testing::Values(PasteCase{"Five_CrLf", "5\r\n", "75"},
                                           PasteCase{"One_Lf_Two", "1\n2", "71"},
                                           PasteCase{"One_Cr_Two", "1\r2", "71"},
                                           PasteCase{"One_LfCr_Two", "1\n\r2", "71"},
                                           PasteCase{"CrLf_Five", "\r\n5", "7"},
                                           PasteCase{"Lf", "\n", "7"},
                                           PasteCase{"NoLineBreak", "12 34", "712 34"},
                                           PasteCase{"Umlauts_Lf", "Größe\nHöhe", "7Größe"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Typed key by key into the field, after its text; read back as the field shows it and as TEdit gives it.
struct TypingCase {
  const char* name;
  std::string before;
  std::string typed;
};

// GoogleTest finds this through the argument's namespace and prints the short name, instead of a
// dump that could hold tens of thousands of characters.
void PrintTo(const TypingCase& row, std::ostream* os) { *os << row.name; }

// Adds the parameter to the common fixture, so each row types into a form of its own.
class TypingTest : public ControlsTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, HoldsWhatWasTyped) {
  const TypingCase& row = GetParam();
  form->edit->SetText(row.before);
  driver->Click(*form->edit);
  ASSERT_EQ(focus(), "edit");
  // The click may put the caret anywhere in the text; End moves it behind the last character,
  // where the typed text is expected.
  driver->Press(ControlDriver::Key::End);
  driver->Type(row.typed);
  // In the row that crosses the limit this is 32760 + 10 = 32770 characters, three more than a
  // native field takes by default.
  const std::string expected = row.before + row.typed;
  const std::string shown = driver->Text(*form->edit);
  // The length is compared on its own, so that a truncated text shows up as two numbers.
  EXPECT_EQ(shown.size(), expected.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts in full, up to 40 000
  // characters each.
  EXPECT_TRUE(shown == expected) << "the field shows " << shown.substr(0, 60) << "…";
  EXPECT_TRUE(form->edit->Text() == expected) << "Text() gives " << form->edit->Text().substr(0, 60) << "…";
}

// A native field without a limit of its own stops at 32 767 characters; a
// key takes time in proportion to the text, so the long texts are set first.
INSTANTIATE_TEST_SUITE_P(Texts, TypingTest,
                         ::testing::Values(TypingCase{"Umlauts", "", "Größe 12"},
                                           TypingCase{"AcrossTheNativeLimit", std::string(32760, '7'),
                                                      std::string(10, '8')},
                                           TypingCase{"WellBeyondTheNativeLimit", std::string(40000, '7'), "89"},
                                           TypingCase{"OtherScripts", "x ", "€ Ωμέγα Жж ĳ"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A text far longer than any field shows, edited at both of its ends: the
// field holds every character, wherever the edit was.
struct LongTextCase {
  const char* name;
  std::function<void(ControlDriver&, TTestForm&)> edit;
  std::string held;
};

void PrintTo(const LongTextCase& row, std::ostream* os) { *os << row.name; }

class LongTextTest : public ControlsTest, public ::testing::WithParamInterface<LongTextCase> {};

const std::string kLong(70000, '7');

TEST_P(LongTextTest, HoldsEveryCharacter) {
  const LongTextCase& row = GetParam();
  form->edit->SetText(kLong);
  driver->Click(*form->edit);
  ASSERT_EQ(focus(), "edit");
  row.edit(*driver, *form);
  driver->ProcessEvents();
  const std::string held = form->edit->Text();
  EXPECT_EQ(held.size(), row.held.size());
  EXPECT_TRUE(held == row.held) << "Text() gives " << held.substr(0, 20) << "…" << held.substr(held.size() - 20);
  EXPECT_TRUE(driver->Text(*form->edit) == row.held);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LongTextTest,
    ::testing::Values(LongTextCase{"TypedAtTheStart",
                                   [](ControlDriver& d, TTestForm&) {
                                     d.Press(ControlDriver::Key::Home);
                                     d.Type("12");
                                   },
                                   "12" + kLong},
                      LongTextCase{"TypedAtTheStartThenAtTheEnd",
                                   [](ControlDriver& d, TTestForm&) {
                                     d.Press(ControlDriver::Key::Home);
                                     d.Type("1");
                                     d.Press(ControlDriver::Key::End);
                                     d.Type("2");
                                   },
                                   "1" + kLong + "2"},
                      LongTextCase{"PastedAtTheStart",
                                   [](ControlDriver& d, TTestForm&) {
                                     d.Press(ControlDriver::Key::Home);
                                     d.Paste("34\n5");
                                   },
                                   "34" + kLong},
                      LongTextCase{"AsLongPastedAtTheEnd",
                                   [](ControlDriver& d, TTestForm&) {
                                     d.Press(ControlDriver::Key::End);
                                     d.Paste(std::string(70000, '5'));
                                     d.Type("6");
                                   },
                                   kLong + std::string(70000, '5') + "6"},
                      // Tab into a field selects all of it, and a key replaces all of it.
                      LongTextCase{"TabbedIntoThenTyped",
                                   [](ControlDriver& d, TTestForm& f) {
                                     d.Click(*f.second);
                                     d.Press(ControlDriver::Key::Tab);
                                     d.Type("9");
                                   },
                                   "9"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ControlsTest, TextsSetAreShownAsUtf8) {
  // The last text holds a four-byte UTF-8 sequence, which becomes a surrogate pair in UTF-16. The
  // y behind it also ends the escape \x80; a letter from a to f would be read as part of it.
  const std::string texts[] = {"Höhe", "löschen widerrufen", "€ und ß", "x\xF0\x9F\x98\x80y"};
  for (const std::string& text : texts) {
    form->edit->SetText(text);
    form->first->SetCaption(text);
    form->label->SetCaption(text);
    form->group->SetCaption(text);
    EXPECT_EQ(driver->Text(*form->edit), text);
    EXPECT_EQ(form->edit->Text(), text);
    EXPECT_EQ(driver->Text(*form->first), text);
    EXPECT_EQ(form->first->Caption(), text);
    EXPECT_EQ(driver->Text(*form->label), text);
    EXPECT_EQ(form->label->Caption(), text);
    EXPECT_EQ(driver->Text(*form->group), text);
  }
  // Setting the group's caption four times must not have touched its items.
  EXPECT_EQ(driver->Items(*form->group), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ControlsTest, FontsHaveTheLayoutsHeightsAtTheScreensDpi) {
  struct Row {
    const TControl* control;
    int height;
  };
  const Row rows[] = {{form->first, 11}, {form->second, 11}, {form->edit, 11}, {form->group, 11}, {form->label, 13}};
  for (const Row& row : rows) EXPECT_EQ(driver->FontPixels(*row.control), device(row.height)) << row.control->Name();
  // Changing the form's font after the controls were shown has to reach those that inherit it: the
  // button goes from 11 to 16 while the label stays at 13.
  form->SetFont(TFont{"MS Sans Serif", -16, clWindowText});
  EXPECT_EQ(driver->FontPixels(*form->first), device(16));
  EXPECT_EQ(driver->FontPixels(*form->label), device(13)) << "a control's own font stays";
}

TEST_F(ControlsTest, ControlsSitAtTheLayoutsPlaceAtTheScreensDpi) {
  struct Row {
    const TControl* control;
    Place place;
  };
  const Row rows[] = {{form->image, kImage},
                      {form->second, kSecond},
                      {form->edit, kEdit},
                      {form->first, kFirst},
                      {form->group, kGroup}};
  for (const Row& row : rows) EXPECT_EQ(driver->Bounds(*row.control), device(row.place)) << row.control->Name();
  // The label takes its text's size, at its place.
  const TRect label = driver->Bounds(*form->label);
  EXPECT_EQ(label.Left, device(kLabel.left));
  EXPECT_EQ(label.Top, device(kLabel.top));
  // Only a lower bound, since the exact text height depends on the font the platform picks.
  EXPECT_GT(label.Bottom - label.Top, driver->FontPixels(*form->label) / 2);
  // The items stand one below the other inside the frame, below its caption.
  const TRect frame = device(kGroup);
  // Starts half a font height below the frame's top, to leave room for the caption, and moves to
  // the bottom of each item in turn. The next item may touch that edge but not overlap it.
  std::int64_t below = frame.Top + driver->FontPixels(*form->group) / 2;
  for (int i = 0; i < 3; ++i) {
    const TRect item = driver->ItemBounds(*form->group, i);
    EXPECT_GT(item.Left, frame.Left) << "item " << i;
    EXPECT_LT(item.Right, frame.Right) << "item " << i;
    EXPECT_GE(item.Top, below) << "item " << i;
    EXPECT_LT(item.Bottom, frame.Bottom) << "item " << i;
    EXPECT_GE(item.Bottom - item.Top, driver->FontPixels(*form->group)) << "item " << i;
    below = item.Bottom;
  }
}

TEST_F(ControlsTest, LabelSizesItselfToItsText) {
  const TRect before = driver->Bounds(*form->label);
  EXPECT_GT(before.Right - before.Left, 0);
  form->label->SetCaption("Höhe und Breite");
  const TRect after = driver->Bounds(*form->label);
  // The caption grows from 4 to 15 characters. Asking for more than twice the width leaves room
  // for differing glyph widths but still catches a label that kept its old size.
  EXPECT_GT(after.Right - after.Left, 2 * (before.Right - before.Left));
  EXPECT_GT(after.Bottom - after.Top, driver->FontPixels(*form->label) / 2);
  EXPECT_EQ(after.Left, before.Left);
}

// A label is as wide as its text in its font, in whatever order caption,
// font and bounds come: C caption, F font, B bounds, one after the other.
const TFont kLargeFont{"MS Sans Serif", -20, clWindowText};
constexpr Place kNewLabel{10, 150, 12, 16};
constexpr const char* kLongCaption = "Höhe und Breite";

class LabelFit : public ControlsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  TRect made(const std::string& order, const std::string& name) {
    TLabel* label = form->Add<TLabel>(name);
    for (const char step : order) {
      if (step == 'C') label->SetCaption(kLongCaption);
      if (step == 'F') label->SetFont(kLargeFont);
      if (step == 'B') label->SetBounds(kNewLabel.left, kNewLabel.top, kNewLabel.width, kNewLabel.height);
    }
    return driver->Bounds(*label);
  }
};

TEST_P(LabelFit, IsAsWideAsItsTextWhateverTheOrder) {
  // As the program makes its labels: font, bounds, caption.
  const TRect expected = made("FBC", "reference");
  const TRect inFormFont = made("BC", "small");
  EXPECT_GT(expected.Right - expected.Left, 3 * (inFormFont.Right - inFormFont.Left) / 2) << "the font's size shows";
  EXPECT_EQ(made(GetParam(), "label2"), expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, LabelFit, ::testing::Values("CFB", "CBF", "FCB", "BCF", "BFC"),
                         [](const auto& row) { return std::string(row.param); });

TEST_F(ControlsTest, ALabelFollowsItsFormsFont) {
  TLabel* label = form->Add<TLabel>("follows", &kNewLabel);
  label->SetCaption(kLongCaption);
  const TRect before = driver->Bounds(*label);
  form->SetFont(kLargeFont);
  const TRect after = driver->Bounds(*label);
  EXPECT_GT(after.Right - after.Left, 3 * (before.Right - before.Left) / 2);
  TLabel* fresh = form->Add<TLabel>("fresh", &kNewLabel);
  fresh->SetCaption(kLongCaption);
  EXPECT_EQ(after, driver->Bounds(*fresh)) << "as a label made in the form's new font";
}

// The form's controls share one face: the first of the font's substitutes
// that the system has and in which every caption fits its control. A caption
// too wide for it takes the form to another (the next that fits; when none
// does, the last the system has); once it fits again, the first is back.
TEST_F(ControlsTest, ACaptionTooWideForTheFaceTakesTheFormToAnother) {
  const std::string first = driver->FontFace(*form->first);
  for (const TControl* control : std::vector<const TControl*>{form->second, form->edit, form->group, form->label})
    EXPECT_EQ(driver->FontFace(*control), first) << control->Name();
  // The caption's width in that face, as a label in the form's font shows it.
  const std::string caption = "löschen widerrufen";
  TLabel* measure = form->Add<TLabel>("measure", &kNewLabel);
  measure->SetCaption(caption);
  const TRect text = driver->Bounds(*measure);
  const int width = static_cast<int>((text.Right - text.Left) * 96 / driver->Dpi());
  // A button a tenth narrower than that, besides its frame.
  form->first->SetCaption(caption);
  form->first->SetBounds(kFirst.left, kFirst.top, width * 9 / 10 + 6, kFirst.height);
  const std::string other = driver->FontFace(*form->first);
  EXPECT_NE(other, first);
  EXPECT_EQ(driver->FontFace(*form->group), other) << "the whole form takes the face";
  EXPECT_EQ(driver->FontFace(*measure), other);
  form->first->SetBounds(kFirst.left, kFirst.top, width + 10, kFirst.height);
  EXPECT_EQ(driver->FontFace(*form->first), first);
  EXPECT_EQ(driver->Bounds(*measure), text) << "the label is measured in the first face again";
}

TEST_F(ControlsTest, TabFollowsTheOrderAndEntersAtTheSelectedItem) {
  // Entry 0 is the focus before any key, and entry i the focus after i presses. The closing
  // "first" shows that the order wraps around.
  std::vector<std::string> expected = {"first", "second", "edit", "group/B", "first"};
#ifdef __EMSCRIPTEN__
  // From the last tab stop Tab leaves the page for the browser's own
  // controls; the next one comes back to the first.
  expected.insert(expected.end() - 1, "(none of the form's)");
#endif
  EXPECT_EQ(focus(), expected[0]);
  for (std::size_t i = 1; i < expected.size(); ++i) {
    driver->Press(ControlDriver::Key::Tab);
    EXPECT_EQ(focus(), expected[i]) << "after " << i << " Tab presses";
  }
  driver->ClickItem(*form->group, 2);
  EXPECT_EQ(focus(), "group/C");
  // Goes back to the field just before the group in tab order, so that one Tab enters the group
  // again.
  driver->Click(*form->edit);
  driver->Press(ControlDriver::Key::Tab);
  EXPECT_EQ(focus(), "group/C") << "Tab enters at the item selected since";
  // Selects without any input; the group's entry point has to follow the program's choice as it
  // follows the user's.
  form->group->SetItemIndex(0);
  driver->Click(*form->edit);
  driver->Press(ControlDriver::Key::Tab);
  EXPECT_EQ(focus(), "group/A") << "and at the one the program selected";
}

TEST_F(ControlsTest, ArrowsMoveTheSelectionWithinTheGroup) {
  // Three presses lead from "first" over "second" and "edit" to the group, at its selected item.
  for (int i = 0; i < 3; ++i) driver->Press(ControlDriver::Key::Tab);
  ASSERT_EQ(focus(), "group/B");
  struct Row {
    ControlDriver::Key key;
    const char* focus;
  };
  // The selection runs 1, 2, 1, 0, 1. No step goes past "A" or "C", so the test does not settle
  // what an arrow does at the ends.
  const Row rows[] = {{ControlDriver::Key::Down, "group/C"},
                      {ControlDriver::Key::Up, "group/B"},
                      {ControlDriver::Key::Up, "group/A"},
                      {ControlDriver::Key::Down, "group/B"}};
  for (const Row& row : rows) {
    driver->Press(row.key);
    EXPECT_EQ(focus(), row.focus);
    EXPECT_EQ(form->group->ItemIndex(), driver->FocusedItem(*form->group)) << "the focused item is the selected one";
    EXPECT_EQ(driver->CheckedItem(*form->group), form->group->ItemIndex());
  }
  driver->Press(ControlDriver::Key::Tab);
#ifdef __EMSCRIPTEN__
  EXPECT_EQ(focus(), "(none of the form's)") << "Tab leaves the group, the last tab stop, and the page";
  driver->Press(ControlDriver::Key::Tab);
#endif
  EXPECT_EQ(focus(), "first") << "Tab leaves the group";
}

TEST_F(ControlsTest, RadioGroupSelectsOneItemOrNone) {
  EXPECT_EQ(form->group->ItemIndex(), 1);
  driver->ClickItem(*form->group, 2);
  EXPECT_EQ(form->group->ItemIndex(), 2);
  EXPECT_EQ(driver->CheckedItem(*form->group), 2);
  // -1 means no selection. It is read back both from the property and from the buttons on the
  // screen, as one could change without the other.
  form->group->SetItemIndex(-1);
  EXPECT_EQ(form->group->ItemIndex(), -1);
  EXPECT_EQ(driver->CheckedItem(*form->group), -1);
  form->group->SetItemIndex(0);
  EXPECT_EQ(driver->CheckedItem(*form->group), 0);
}

// The native side reports the user's checks, never the program's own: the
// shared side knows what it set, and every backend tells the same.
TEST_F(ControlsTest, OnlyTheUsersChecksAreReported) {
  TControl::Impl& group = form->group->impl();
  int reported = 0;
  const std::function<void()> recompute = group.checkChanged;
  group.checkChanged = [&] {
    ++reported;
    recompute();
  };
  for (const int index : {0, 2, -1, 1}) form->group->SetItemIndex(index);
  driver->ProcessEvents();
  EXPECT_EQ(reported, 0) << "the program's selections were reported";
  driver->ClickItem(*form->group, 2);
  EXPECT_GE(reported, 1) << "the user's click was not";
  EXPECT_EQ(form->group->ItemIndex(), 2);
  group.checkChanged = recompute;
}

struct DialogCase {
  const char* name;
  DialogKey key;
};

void PrintTo(const DialogCase& row, std::ostream* os) { *os << row.name; }

class MessageDialogTest : public ControlsTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(MessageDialogTest, ShowsTitleTextAndOkAndCloses) {
  driver->AnswerDialogsWith(GetParam().key);
  bool returned = false;
  form->first->OnClick = [&](TObject*) {
    ShowMessage("    Eingabefehler    ");
    returned = true;
  };
  driver->Click(*form->first);
  ASSERT_TRUE(returned);
  ASSERT_EQ(driver->Dialogs().size(), 1u);
  const SeenDialog& seen = driver->Dialogs()[0];
  EXPECT_EQ(seen.caption, kTitle);
  EXPECT_EQ(seen.text, "    Eingabefehler    ");
  EXPECT_FALSE(seen.hasIcon);
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(seen.defaultButton, "OK");
  EXPECT_EQ(seen.owner, "Prüfform") << "it belongs to the form the user works in";
  EXPECT_TRUE(seen.closed);
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageDialogTest,
                         ::testing::Values(DialogCase{"Return", DialogKey::Return},
                                           DialogCase{"Enter", DialogKey::Enter},
                                           DialogCase{"Escape", DialogKey::Escape}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ControlsTest, HandlerExceptionsAreShownAndTheLoopGoesOn) {
  int throws = 0;
  form->first->OnClick = [&](TObject*) {
    // Each click throws another kind. Exception has no standard base class, so it needs other
    // handling than std::runtime_error, and an int belongs to neither. No case needs a break, as
    // each one leaves by throwing.
    switch (throws++) {
      case 0: throw EConvertError("'x' ist keine Zahl");
      case 1: throw std::runtime_error("kaputt");
      default: throw 42;
    }
  };
  int later = 0;
  form->second->OnClick = [&](TObject*) { ++later; };
  for (int i = 0; i < 3; ++i) driver->Click(*form->first);
  driver->Click(*form->second);
  const std::vector<SeenDialog>& seen = driver->Dialogs();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "'x' ist keine Zahl");
  EXPECT_EQ(seen[1].text, "kaputt");
  // A thrown int carries no message, so the test asks only that some text is shown.
  EXPECT_FALSE(seen[2].text.empty());
  for (const SeenDialog& dialog : seen) {
    EXPECT_EQ(dialog.caption, kTitle);
    EXPECT_TRUE(dialog.errorIcon);
    EXPECT_EQ(dialog.buttons.size(), 1u);
    EXPECT_TRUE(dialog.closed);
  }
  // The click on the second button came after all three throws and still ran its handler, so
  // events are still delivered.
  EXPECT_EQ(later, 1);
}

TEST_F(ControlsTest, ThrowWithoutApplicationIsShownUncaptioned) {
  form->first->OnClick = [](TObject*) { throw std::runtime_error("zu früh"); };
  TApplication* const application = Application;
  // Application is shared by the tests. It is put back before the first assertion, because a
  // failing ASSERT leaves the function at once and would hand the null pointer on to later tests.
  Application = nullptr;
  driver->Click(*form->first);
  Application = application;
  ASSERT_EQ(driver->Dialogs().size(), 1u);
  const SeenDialog& seen = driver->Dialogs()[0];
  EXPECT_EQ(seen.caption, "");
  EXPECT_EQ(seen.text, "zu früh");
  EXPECT_TRUE(seen.errorIcon);
  EXPECT_TRUE(seen.closed);
}

TEST_F(ControlsTest, ImageShowsAWhiteBitmapAtItsDeviceSize) {
  EXPECT_EQ(form->image->Picture(), nullptr);
  EXPECT_EQ(form->image->Width(), device(kImage.width));
  EXPECT_EQ(form->image->Height(), device(kImage.height));
  // Asking for the canvas is what creates the bitmap; until then the picture is null.
  TCanvas& canvas = form->image->Canvas();
  const TBitmap* bitmap = form->image->Picture();
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->Width(), form->image->Width());
  ASSERT_EQ(bitmap->Height(), form->image->Height());
  // The last pixel of the last row is the one a fill that stops short would miss.
  EXPECT_EQ(bitmap->Pixel(bitmap->Width() - 1, bitmap->Height() - 1), clWhite);
  // Canvas coordinates are bitmap pixels and are not scaled: the line covers x from 2 to 11 in row
  // 3 at whatever dpi.
  canvas.MoveTo(2, 3);
  canvas.LineTo(12, 3);
  EXPECT_EQ(bitmap->Pixel(2, 3), clBlack);
  EXPECT_EQ(bitmap->Pixel(12, 3), clWhite);  // end pixel excluded

  // Drawing asked for the repaint: once the loop ran, the screen shows the bitmap pixel for pixel.
  driver->ProcessEvents();
  EXPECT_EQ(shownDifference(), "");
}

// Commands that draw on the image, each some canvas operations on a picture
// that the ones before left: after each command, once the loop ran, the
// screen shows the bitmap. Each operation has its rows repainted and no
// more, so a row it drew in and left out stays as it was on the screen.
struct DrawingCase {
  const char* name;
  bool (*draw)(TCanvas& canvas, int command, int w, int h);
};

void PrintTo(const DrawingCase& row, std::ostream* os) { *os << row.name; }

// The short name makes the test ids readable, as in Image/Shown.AfterEachCommand/ellipses_clipped.
class Shown : public ControlsTest, public ::testing::WithParamInterface<DrawingCase> {};

TEST_P(Shown, AfterEachCommand) {
  TCanvas& canvas = form->image->Canvas();
  const int w = form->image->Width();
  const int h = form->image->Height();
  // Lets the new white bitmap reach the screen first, so that a later difference belongs to the
  // command just drawn.
  driver->ProcessEvents();
  int command = 0;
  // The call that returns false has drawn nothing, so command ends up as the number of commands
  // checked.
  for (; GetParam().draw(canvas, command, w, h); ++command) {
    driver->ProcessEvents();
    ASSERT_EQ(shownDifference(), "") << "after command " << command;
  }
  // Without this, a case that offered no command would pass unnoticed.
  EXPECT_GT(command, 0);
}

// The commands of each case: command k of them on a canvas of w x h device
// pixels, false once there are no more. Lines one pixel thick show a missing
// row at once; the pictures differ row by row, so that a row repainted from
// the wrong place shows too.
bool HorizontalLines(TCanvas& c, int k, int w, int h) {
  // The first, middle and last row: 0, 15 and 29 at a height of 30. The outer two catch a repaint
  // range that is off by one.
  const int rows[] = {0, h / 2, h - 1};
  if (k >= 3) return false;
  c.MoveTo(-5, rows[k]);
  c.LineTo(w + 5, rows[k]);
  return true;
}

bool LinesAcrossTheEdges(TCanvas& c, int k, int w, int h) {
  if (k >= 4) return false;
  // Far enough outside that the ends lie well off the canvas: 210 for 40 by 30 pixels.
  const int far = 3 * (w + h);
  // On 40 by 30 pixels: one line through top and bottom, one through left and right, one rising
  // from (20, 37) below the edge to (21, 10) inside, and the diagonal ending just past the corner.
  // Together they take rows downwards as well as upwards.
  const std::int64_t ends[4][4] = {
      {3, -far, 9, far}, {-far, 1, far, h - 2}, {w / 2, h + 7, w / 2 + 1, h / 3}, {0, 0, w, h}};
  c.MoveTo(ends[k][0], ends[k][1]);
  c.LineTo(ends[k][2], ends[k][3]);
  return true;
}

bool Ellipses(TCanvas& c, int k, int w, int h) {
  if (k >= 3) return false;
  // On 40 by 30 pixels the first box, (2, 2) to (20, 15), lies inside; the second runs out at the
  // top and right, the third at the left and bottom.
  const std::int64_t boxes[3][4] = {
      {2, 2, w / 2, h / 2}, {w / 3, -h, w + 9, h - 3}, {-3 * std::int64_t{w}, h / 3, 3, h + 1}};
  c.Ellipse(boxes[k][0], boxes[k][1], boxes[k][2], boxes[k][3]);
  return true;
}

bool RectangleOutlines(TCanvas& c, int k, int w, int h) {
  if (k >= 2) return false;
  // On 40 by 30 pixels command 0 draws from (1, 2) to (37, 29), and command 1 inside it from (6,
  // 5) to (30, 25).
  const int left = 1 + 5 * k, top = 2 + 3 * k, right = w - 3 - 7 * k, bottom = h - 1 - 4 * k;
  c.MoveTo(left, top);
  // Each line goes on from where the last one ended. As end pixels are excluded, a corner is drawn
  // by the line that starts there, and the fourth line closes on a corner already set.
  c.LineTo(right, top);
  c.LineTo(right, bottom);
  c.LineTo(left, bottom);
  c.LineTo(left, top);
  return true;
}

// Draws twice before the loop runs, at 30 rows in rows 1 and 28, then in 2 and 27. A repaint that
// kept only the later operation's rows would lose the upper line.
bool TwoLinesApart(TCanvas& c, int k, int w, int h) {
  if (k >= 2) return false;
  c.MoveTo(0, 1 + k);
  c.LineTo(w, 1 + k);
  c.MoveTo(0, h - 2 - k);
  c.LineTo(w, h - 2 - k);
  return true;
}

bool FillsAndAClear(TCanvas& c, int k, int w, int h) {
  if (k >= 3) return false;
  // An inner part, a part that sticks out at the top left, and the whole canvas, which clears the
  // picture.
  const TRect fills[3] = {{w / 4, h / 4, w - 2, h - 1}, {-9, -9, w / 2, 3}, {0, 0, w, h}};
  // The diagonal gives each fill something to cover, so the last one has lines to remove from the
  // screen.
  c.MoveTo(0, 0);
  c.LineTo(w, h);
  c.Brush().Color = k == 0 ? 0x3366CC : clWhite;
  c.FillRect(fills[k]);
  return true;
}

// The names become part of the test ids, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Image, Shown,
                         ::testing::Values(DrawingCase{"horizontal_lines", HorizontalLines},
                                           DrawingCase{"lines_across_the_edges", LinesAcrossTheEdges},
                                           DrawingCase{"ellipses_clipped", Ellipses},
                                           DrawingCase{"rectangle_outlines", RectangleOutlines},
                                           DrawingCase{"two_lines_apart", TwoLinesApart},
                                           DrawingCase{"fills_and_a_clear", FillsAndAClear}),
                         [](const auto& row) { return std::string(row.param.name); });

// However many operations a command draws, screen readers are told once
// that the description may have changed, after the command: when what the
// provider describes is up to date.
TEST_F(ControlsTest, ACommandAnnouncesItsPictureOnce) {
  int figures = 0;
  form->image->SetDescriptionProvider([&] { return std::to_string(figures) + " Figuren"; });
  TCanvas& canvas = form->image->Canvas();
  driver->ProcessEvents();
  const int before = driver->DescriptionChanges(*form->image);
  int duringCommand = -1;
  int atStart = before;
  form->first->OnClick = [&](TObject*) {
    for (int y = 0; y < 10; y += 2) {
      canvas.MoveTo(0, y);
      canvas.LineTo(form->image->Width(), y + 1);
    }
    canvas.Ellipse(2, 2, 20, 20);
    ++figures;
    duringCommand = driver->DescriptionChanges(*form->image) - atStart;
  };
  for (int command = 1; command <= 2; ++command) {
    atStart = driver->DescriptionChanges(*form->image);
    driver->Click(*form->first);
    driver->ProcessEvents();
    EXPECT_EQ(duringCommand, 0) << "told before command " << command << " was done";
    EXPECT_EQ(driver->DescriptionChanges(*form->image) - before, command) << "after command " << command;
  }
  EXPECT_EQ(shownDifference(), "");
  form->image->SetDescriptionProvider(nullptr);  // it refers to this test's locals
}

TEST_F(ControlsTest, AnExposedPartIsRepaintedFromTheBitmap) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a canvas keeps its pixels: nothing in a page asks it to repaint a part";
#endif
  TCanvas& canvas = form->image->Canvas();
  driver->ProcessEvents();
  const int width = form->image->Width();
  const int height = form->image->Height();
  // Lines in every direction, drawn without telling the control: the screen
  // still shows the white bitmap, the bitmap has a picture in which a part
  // painted from the wrong place shows.
  const std::function<void(const TRows&)> notify = canvas.OnChange;
  // OnChange is how the control learns which rows were drawn. With it set aside, bitmap and screen
  // drift apart on purpose; it is put back before anything is exposed.
  canvas.OnChange = nullptr;
  // Running to width + height takes the slanted lines across to the far corner; ends that fall
  // outside the bitmap are clipped.
  for (int i = 0; i < width + height; i += 3) {
    canvas.MoveTo(i, 0);
    canvas.LineTo(0, i);
    canvas.MoveTo(width - 1 - i / 2, 0);
    canvas.LineTo(width - 1, height - 1 - i / 3);
  }
  canvas.OnChange = notify;
  const TBitmap& bitmap = *form->image->Picture();
  driver->ProcessEvents();
  std::unique_ptr<TBitmap> shown = driver->Screen(*form->image);
  ASSERT_EQ(shown->Pixel(0, 0), clWhite) << "nothing asked for a repaint yet";

  // Leaves a margin on all four sides, so that painting too much shows as clearly as painting too
  // little or from the wrong place.
  const TRect part{device(10), device(8), device(30), device(24)};
  driver->Expose(*form->image, part);
  shown = driver->Screen(*form->image);
  int differences = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
      const TColor expected = inside ? bitmap.Pixel(x, y) : clWhite;
      // The count goes up for each wrong pixel but only the first five are reported, which keeps a
      // wholly wrong picture from flooding the log.
      if (shown->Pixel(x, y) != expected && ++differences <= 5)
        ADD_FAILURE() << "at (" << x << ", " << y << "), " << (inside ? "inside" : "outside")
                      << " the part: " << std::hex << shown->Pixel(x, y) << " instead of " << expected;
    }
  EXPECT_EQ(differences, 0);
}

TEST_F(ControlsTest, ControlsKeepTheirPlaceAndASmallWindowScrolls) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a form in a page has no window to resize, nor scroll bars of its own: the viewport and its scrolling are the browser's";
#endif
  const TRect before = driver->Bounds(*form->group);
  EXPECT_FALSE(driver->ScrollBarShown(true));
  EXPECT_FALSE(driver->ScrollBarShown(false));
  // The group reaches to 190 by 130 in layout units, beyond 120 by 80 in both directions, so both
  // scroll bars are needed. At 800 by 600 everything fits and both must go.
  driver->Resize(device(120), device(80));
  EXPECT_EQ(driver->Bounds(*form->group), before);
  EXPECT_TRUE(driver->ScrollBarShown(true));
  EXPECT_TRUE(driver->ScrollBarShown(false));
  driver->Resize(device(800), device(600));
  EXPECT_EQ(driver->Bounds(*form->group), before);
  EXPECT_FALSE(driver->ScrollBarShown(true));
  EXPECT_FALSE(driver->ScrollBarShown(false));
}

// What the window scrolls is where the controls are now, not where they
// were when it was first shown.
TEST_F(ControlsTest, AControlMovedBeyondTheWindowLetsItScroll) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a form in a page has no scroll bars of its own: the page scrolls";
#endif
  ASSERT_FALSE(driver->ScrollBarShown(true));
  form->second->SetBounds(600, kSecond.top, kSecond.width, kSecond.height);
  driver->ProcessEvents();
  EXPECT_TRUE(driver->ScrollBarShown(true));
  EXPECT_FALSE(driver->ScrollBarShown(false));
  form->second->SetBounds(kSecond.left, kSecond.top, kSecond.width, kSecond.height);
  driver->ProcessEvents();
  EXPECT_FALSE(driver->ScrollBarShown(true));
}

// The application object: create event after construction, main form, run.
class TCreateForm : public TForm {
 public:
  explicit TCreateForm(TComponent* Owner) : TForm(Owner) {
    SetCaption("Erzeugt");
    SetBounds(0, 0, 200, 100);
    button = CreateControl<TButton>("button");
    button->SetBounds(10, 10, 80, 25);
    // The button is made before the handler is set. The handler notes whether it sees the button
    // and whether the form itself is the sender, and counts before it may throw, so a failed event
    // counts as well.
    OnCreate = [this](TObject* sender) {
      createdWithButton = button != nullptr && sender == this;
      ++creates;
      if (failCreate) throw Exception("Erzeugen fehlgeschlagen");
    };
  }
  // Static because it has to be set before CreateForm builds the form, when there is no object to
  // set it on.
  static inline bool failCreate = false;
  TButton* button = nullptr;
  bool createdWithButton = false;
  int creates = 0;
};

TEST(ApplicationTest, CreateEventRunsOnceAndClosingTheMainFormEndsRun) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "in a page Run never returns: it suspends the program for the page's life, and nothing closes the main form";
#endif
  TCreateForm* form = nullptr;
  {
    // A driver needs a form, and there is none yet, so dialogs raised during creation are answered
    // by this object. Its scope ends before the driver is made.
    DialogAnswers answers;
    TCreateForm::failCreate = true;
    Application->CreateForm(form);
    // Reset at once, so that the second form is created without a dialog and a failing assertion
    // does not leave the flag set.
    TCreateForm::failCreate = false;
    // Only the create event threw, not the constructor, so the form exists and the reference is
    // set.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->creates, 1);
    EXPECT_TRUE(form->createdWithButton);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].text, "Erzeugen fehlgeschlagen");
    EXPECT_TRUE(answers.Seen()[0].errorIcon);
  }
  EXPECT_EQ(Application->MainForm(), form);

  TCreateForm* second = nullptr;
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), form) << "the first form stays the main form";

  // In Run's loop: a handler that throws is shown and the loop goes on;
  // closing another form leaves it running; closing the main form ends it.
  ControlDriver driver(*form);
  std::vector<std::string> done;
  second->button->OnClick = [&](TObject*) { throw Exception("daneben"); };
  form->button->OnClick = [&](TObject*) {
    done.emplace_back("closed main");
    form->Close();
  };
  bool timedOut = false;
  // Queued before Run, so it starts inside Run's loop, where the clicks and closings are to be
  // tested.
  driver.Post([&] {
    second->Show();
    driver.Click(*second->button);
    done.emplace_back("threw");
    second->Close();
    // The next step is queued instead of called, so it runs only if the loop is still going after
    // the second form was closed.
    driver.Post([&] {
      done.emplace_back("after the other form closed");
      driver.Click(*form->button);
    });
  });
  // Ends the loop if closing the main form does not, so that a fault shows as a failed expectation
  // and not as a test that hangs.
  driver.Post(
      [&] {
        timedOut = true;
        driver.QuitLoop();
      },
      20000);
  Application->Run();
  EXPECT_FALSE(timedOut) << "Run did not end when the main form was closed";
  // The order proves the course: the throw came back to the loop, the loop outlived the second
  // form, and the main form was closed last.
  EXPECT_EQ(done, (std::vector<std::string>{"threw", "after the other form closed", "closed main"}));
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].text, "daneben");
  EXPECT_TRUE(driver.Dialogs()[0].closed);
}

TEST(ApplicationTest, ConstructorThatThrowsLeavesTheReferenceAlone) {
  struct TBrokenForm : TForm {
    // The object is never completed, so there is no form to hand out. Unlike a throw from the
    // create event, this one reaches the caller of CreateForm, and the pointer keeps its null.
    explicit TBrokenForm(TComponent* Owner) : TForm(Owner) { throw Exception("kein Fenster"); }
  };
  TBrokenForm* form = nullptr;
  EXPECT_THROW(Application->CreateForm(form), Exception);
  EXPECT_EQ(form, nullptr);
}

}  // namespace

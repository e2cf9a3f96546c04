/*
 * Drives the program's main window through a WindowDriver and checks what a command leaves behind:
 * the messages, the counts in figurenliste and the surface's pixels. Expected pictures come from
 * replaying canvas calls on a separate bitmap of the surface's size. One table holds typed inputs,
 * another holds sequences of drawing, clearing and undoing; single tests cover the layout, the Tab
 * order and a long drawing. The counts are absolute, so each test relies on figurenliste being
 * empty when it starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BitmapCompare.h"
#include "Formling_u.h"
#include "RasterScript.h"
#include "TestDpi.h"
#include "WindowDriver.h"

namespace {

constexpr const char* kEingabefehler = "    Eingabefehler    ";
constexpr const char* kUnvollstaendig = "Eingabe unvollständig";
constexpr const char* kWiderrufen = "Widerrufen ist nicht mehr möglich!";

// The surface's bitmap: 600 × 400 layout pixels, in device pixels; the
// figures are drawn in them unscaled.
const int kSurfaceWidth = AtTestDpi(600);
const int kSurfaceHeight = AtTestDpi(400);

// A kind of figure by its item's caption; null for no kind.
using Kind = const char*;
constexpr Kind kKeine = nullptr;

class WindowTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no test works on a window that did not
  // appear.
  void SetUp() override { ASSERT_TRUE(window.Shown()); }

  void Click(TButton* button) { window.Click(*button); }

  // Replaces the field's text by typing, as a user would.
  void Type(TEdit* edit, const std::string& text) {
    window.Type(*edit, text);
    // Reading the text back catches a lost keystroke here rather than as a wrong figure later. A
    // failed ASSERT_ leaves this helper alone; the calling test goes on, marked as failed.
    ASSERT_EQ(window.Text(*edit), text);
  }

  void Choose(Kind kind) {
    // Index -1 stands for no selection. A caption that is not found must not pass for that, so a
    // negative index is accepted only with a null kind.
    const int index = kind ? window.ItemNamed(*form.rbgFigur, kind) : -1;
    ASSERT_TRUE(index >= 0 || !kind) << "no item " << kind;
    window.ChooseItem(*form.rbgFigur, index);
    ASSERT_EQ(window.SelectedItem(*form.rbgFigur), index);
  }

  void Enter(const std::string& x, const std::string& y, const std::string& breite, const std::string& hoehe,
             Kind kind) {
    Type(form.edtX, x);
    Type(form.edtY, y);
    Type(form.edtBreite, breite);
    Type(form.edtHoehe, hoehe);
    Choose(kind);
  }

  // Besides collecting the texts, checks what must hold for each dialog: the program's title, no
  // icon, and closed by the key. A test that compares messages therefore checks these too.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const SeenDialog& seen : window.Dialogs()) {
      EXPECT_EQ(seen.caption, "Zeichnen");
      EXPECT_FALSE(seen.hasIcon);
      EXPECT_TRUE(seen.closed);
      texts.push_back(seen.text);
    }
    return texts;
  }

  // Dereferences without a check, so the surface's bitmap must already exist.
  const TBitmap& Surface() const { return *window.Surface(); }

  WindowDriver window;
  TForm1& form = window.Form();
};

struct ControlPlace {
  const char* name;
  TRect bounds;
  int fontPixels;
};

// A place of the layout, at the test run's dpi.
TRect At(int left, int top, int width, int height) {
  // Position and size are scaled separately and then added. Scaling left + width as one number
  // could differ by a pixel where the results are rounded.
  return {AtTestDpi(left), AtTestDpi(top), AtTestDpi(left) + AtTestDpi(width), AtTestDpi(top) + AtTestDpi(height)};
}

TEST_F(WindowTest, StartsWithTheDesignedLayoutTextsAndAWhiteSurface) {
  EXPECT_EQ(window.Caption(), "Zeichenfläche");
  const TRect frame = window.Frame();
  EXPECT_EQ(frame.Right - frame.Left, AtTestDpi(767));
  EXPECT_EQ(frame.Bottom - frame.Top, AtTestDpi(460));
#ifndef __EMSCRIPTEN__
  // A page places the form where its content flows, not where the form asks.
  EXPECT_EQ(frame, At(160, 180, 767, 460));
#endif
  EXPECT_EQ(window.Color(), cl3DLight);

  // In the same order as controls below, because the loop pairs the two by index.
  const ControlPlace places[] = {
      {"zeichenflaeche", At(136, 16, 600, 400), 11},
      {"btnZeichne", At(16, 304, 97, 25), 11},
      {"btnLoeschen", At(16, 344, 97, 25), 11},
      {"btnWiderrufen", At(16, 384, 97, 25), 11},
      {"edtX", At(48, 149, 57, 21), 11},
      {"edtY", At(48, 184, 57, 21), 11},
      {"edtBreite", At(48, 222, 57, 21), 11},
      {"edtHoehe", At(48, 254, 57, 21), 11},
      {"rbgFigur", At(24, 8, 89, 121), 11},
  };
  const std::vector<const TControl*> controls = {form.zeichenflaeche, form.btnZeichne, form.btnLoeschen,
                                                 form.btnWiderrufen,  form.edtX,       form.edtY,
                                                 form.edtBreite,      form.edtHoehe,   form.rbgFigur};
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(places[i].name);
    EXPECT_EQ(controls[i]->Name(), places[i].name);
    EXPECT_EQ(window.Bounds(*controls[i]), places[i].bounds);
    EXPECT_EQ(window.FontPixels(*controls[i]), AtTestDpi(places[i].fontPixels));
  }
  const std::vector<std::pair<const TLabel*, const char*>> labels = {
      {form.Label1, "x: "}, {form.Label2, "y"}, {form.Label3, "Breite"}, {form.Label4, "Höhe"}};
  for (const auto& [label, caption] : labels) {
    EXPECT_EQ(label->Caption(), caption);
    EXPECT_EQ(window.FontPixels(*label), AtTestDpi(13));
  }
  EXPECT_EQ(window.Bounds(*form.Label1).Left, AtTestDpi(24));
  EXPECT_EQ(window.Bounds(*form.Label1).Top, AtTestDpi(149));
  EXPECT_EQ(window.Bounds(*form.Label3).Left, AtTestDpi(6));
  EXPECT_EQ(window.Bounds(*form.Label3).Top, AtTestDpi(226));

  EXPECT_EQ(form.btnZeichne->Caption(), "zeichnen");
  EXPECT_EQ(form.btnLoeschen->Caption(), "löschen");
  EXPECT_EQ(form.btnWiderrufen->Caption(), "löschen widerrufen");
  EXPECT_EQ(window.Text(*form.edtX), "edtX");
  EXPECT_EQ(window.Text(*form.edtY), "edtY");
  EXPECT_EQ(window.Text(*form.edtBreite), "edtBreite");
  EXPECT_EQ(window.Text(*form.edtHoehe), "");
  EXPECT_EQ(window.SelectedItem(*form.rbgFigur), 0);
  EXPECT_EQ(form.rbgFigur->ItemIndex(), 0);
  EXPECT_EQ(window.Items(*form.rbgFigur), (std::vector<std::string>{"Kreis", "Rechteck", "Quadrat", "Dreieck"}));

  ASSERT_NE(window.Surface(), nullptr) << "the create event makes the bitmap";
  // A newly made bitmap serves as the picture of an untouched surface, here and after a clear.
  EXPECT_TRUE(BitmapsEqual(TBitmap(kSurfaceWidth, kSurfaceHeight), Surface()));
  for (const TButton* button : {form.btnZeichne, form.btnLoeschen, form.btnWiderrufen})
    EXPECT_FALSE(window.EnterPresses(*button)) << button->Name();
}

TEST_F(WindowTest, FocusStartsOnZeichnenAndTabVisitsTheControlsInTheirOrder) {
  // The last entry repeats the first to check that Tab comes round again. rbgFigur is a single
  // stop, on its selected item Kreis, not one stop per item.
  std::vector<std::string> order = {"btnZeichne", "btnLoeschen", "btnWiderrufen",  "edtX",      "edtY",
                                    "edtBreite",  "edtHoehe",    "rbgFigur/Kreis", "btnZeichne"};
#ifdef __EMSCRIPTEN__
  // From the last control Tab leaves the page for the browser's own
  // controls; the next one comes back to the first.
  order.insert(order.end() - 1, "");
#endif
  EXPECT_EQ(window.Focused(), order[0]);
  for (std::size_t i = 1; i < order.size(); ++i) {
    window.PressTab();
    EXPECT_EQ(window.Focused(), order[i]) << "after " << i << " Tab presses";
  }
}

// One set of typed texts with either the message that refuses it or the calls it adds. The rows
// also fix which complaint wins: text that is no number is reported ahead of a missing height, and
// a height that was typed must be readable even for a Kreis or Quadrat, which do not use it.
struct DrawCase {
  const char* name;
  const char* x;
  const char* y;
  const char* breite;
  const char* hoehe;
  Kind kind;
  const char* message;  // null: the figure is drawn
  Calls drawn;
};

void PrintTo(const DrawCase& row, std::ostream* os) { *os << row.name; }

// Boxes run from x, y to x + Breite, y + Höhe. $FFFFFFFF reads as -1, so the rectangle's other
// edge is at 20 - 1 = 19. $1F is 31 and 0x10 is 16, so that circle ends at 31 + 16 = 47 and 5 + 16
// = 21. As a typed number 2147483648 is refused, being one past the 32-bit maximum, yet it is a
// valid edge when 2147483647 and Breite 1 are added.
const DrawCase kDraws[] = {
    {"KreisWithoutHoehe", "10", "20", "100", "", "Kreis", nullptr, {E(10, 20, 110, 120)}},
    {"RechteckWithoutHoehe", "10", "20", "100", "", "Rechteck", kUnvollstaendig, {}},
    {"DreieckWithoutHoehe", "10", "20", "100", "", "Dreieck", kUnvollstaendig, {}},
    {"RechteckWithHoehe",
     "10",
     "20",
     "100",
     "50",
     "Rechteck",
     nullptr,
     {M(10, 20), L(110, 20), L(110, 70), L(10, 70), L(10, 20)}},
    {"QuadratIgnoresHoehe",
     "10",
     "20",
     "100",
     "-1",
     "Quadrat",
     nullptr,
     {M(10, 20), L(110, 20), L(110, 120), L(10, 120), L(10, 20)}},
    // A typed height of minus one is a height, however it is written.
    {"DreieckHoeheMinusOne",
     "10",
     "20",
     "100",
     "-1",
     "Dreieck",
     nullptr,
     {M(110, 19), L(10, 19), L(60, 20), L(110, 19)}},
    {"RechteckHoeheHexMinusOne",
     "10",
     "20",
     "100",
     "$FFFFFFFF",
     "Rechteck",
     nullptr,
     {M(10, 20), L(110, 20), L(110, 19), L(10, 19), L(10, 20)}},
    {"KreisHoeheLetters", "10", "20", "100", "abc", "Kreis", kEingabefehler, {}},
    {"QuadratHoeheBlanksOnly", "10", "20", "100", "   ", "Quadrat", kEingabefehler, {}},
    {"BadXBeforeMissingHoehe", "zehn", "20", "100", "", "Rechteck", kEingabefehler, {}},
    {"BadBreite", "10", "20", "1e2", "", "Kreis", kEingabefehler, {}},
    {"LeadingBlanksRead", "  12", " 5", "30", "", "Kreis", nullptr, {E(12, 5, 42, 35)}},
    {"TrailingBlankFails", "12 ", "5", "30", "", "Kreis", kEingabefehler, {}},
    {"HexAndSigns", "$1F", "+5", "0x10", "", "Kreis", nullptr, {E(31, 5, 47, 21)}},
    {"BreiteOutOfRange", "10", "20", "2147483648", "", "Kreis", kEingabefehler, {}},
    {"UmlautIsNoDigit", "1ö", "20", "30", "", "Kreis", kEingabefehler, {}},
    {"RechteckAtFarRight",
     "2147483647",
     "20",
     "1",
     "300",
     "Rechteck",
     nullptr,
     {M(2147483647, 20), L(2147483648, 20), L(2147483648, 320), L(2147483647, 320), L(2147483647, 20)}},
};

// Adds WithParamInterface to the fixture instead of using TestWithParam, which would bring in a
// second ::testing::Test base.
class DrawCommandTest : public WindowTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawCommandTest, DrawsOrReports) {
  const DrawCase& row = GetParam();
  // Something already on the surface, to see that a refusal keeps it.
  Enter("300", "200", "50", "", "Kreis");
  Click(form.btnZeichne);
  ASSERT_EQ(figurenliste.anzahl(), 1u);
  const Calls before = {E(300, 200, 350, 250)};

  Enter(row.x, row.y, row.breite, row.hoehe, row.kind);
  Click(form.btnZeichne);

  // Replay order is drawing order, so the new figure's calls go after the old circle's. After a
  // refusal the circle alone is expected, so a command that drew or erased something fails.
  Calls expected = before;
  if (row.message) {
    EXPECT_EQ(Messages(), std::vector<std::string>{row.message});
    EXPECT_EQ(figurenliste.anzahl(), 1u);
  } else {
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(figurenliste.anzahl(), 2u);
    expected.insert(expected.end(), row.drawn.begin(), row.drawn.end());
  }
  EXPECT_TRUE(BitmapsEqual(*Replay(kSurfaceWidth, kSurfaceHeight, expected), Surface()));
  EXPECT_EQ(window.Text(*form.edtX), row.x) << "the fields keep what was typed";
}

INSTANTIATE_TEST_SUITE_P(Inputs, DrawCommandTest, ::testing::ValuesIn(kDraws),
                         [](const auto& row) { return std::string(row.param.name); });

// The fields for x, y and Breite start with their own names as text, so pressing the button at
// once is refused.
TEST_F(WindowTest, StartTextsAreNoNumbers) {
  Click(form.btnZeichne);
  EXPECT_EQ(Messages(), std::vector<std::string>{kEingabefehler});
  EXPECT_EQ(figurenliste.anzahl(), 0u);
  EXPECT_TRUE(BitmapsEqual(TBitmap(kSurfaceWidth, kSurfaceHeight), Surface()));
}

TEST_F(WindowTest, NoKindSelectedIsIncompleteInput) {
  // The four numbers are valid, so the missing kind alone causes the message.
  Enter("10", "20", "100", "50", kKeine);
  Click(form.btnZeichne);
  EXPECT_EQ(Messages(), std::vector<std::string>{kUnvollstaendig});
  EXPECT_EQ(figurenliste.anzahl(), 0u);
}

// Leading blanks are read, as the row LeadingBlanksRead shows; a tab does not count as one of
// them.
TEST_F(WindowTest, ATabBeforeTheDigitsIsNoNumber) {
  Enter("10", "20", "100", "", "Kreis");
  form.edtY->SetText("\t12");  // typing a tab would move the focus
  Click(form.btnZeichne);
  EXPECT_EQ(Messages(), std::vector<std::string>{kEingabefehler});
}

TEST_F(WindowTest, WhatIsDrawnShowsInTheWindow) {
  Enter("10", "20", "100", "50", "Rechteck");
  Click(form.btnZeichne);
  EXPECT_TRUE(BitmapsEqual(Surface(), *window.ShownSurface())) << "the window shows the surface's bitmap";
  // A corner of the rectangle: finding it black rules out that the two pictures match merely by
  // both being blank.
  EXPECT_EQ(window.ShownSurface()->Pixel(10, 20), clBlack);
}

// Steps: A draws a rectangle, B a circle over its right part, L presses
// "löschen", U "löschen widerrufen".
struct SequenceCase {
  const char* name;
  const char* steps;
  std::vector<std::string> messages;
  const char* shown;  // the figures the surface shows at the end, in drawing order
  std::size_t anzahl;
  std::size_t anzahlGeloescht;
};

void PrintTo(const SequenceCase& row, std::ostream* os) { *os << row.name; }

const Calls kRechteck = {M(10, 20), L(110, 20), L(110, 70), L(10, 70), L(10, 20)};
// The box from 60, 30 to 140, 110 covers part of the rectangle's right edge at x 110, so restoring
// the two in the wrong order would change the picture.
const Calls kKreis = {E(60, 30, 140, 110)};

// A clear can be undone only while no figure is shown. In ALBU the clear sets A aside, B is drawn,
// and U is refused: one figure shown, one aside. In ALBULU the second L releases A and sets B
// aside, so the last U brings back B. With nothing shown and nothing aside, as in ALLU, undo does
// nothing and gives no message.
const SequenceCase kSequences[] = {
    {"UndoAtStart", "U", {}, "", 0, 0},
    {"ClearAtStartThenUndo", "LU", {}, "", 0, 0},
    {"DrawTwoClearUndoUndo", "ABLUU", {kWiderrufen}, "AB", 2, 0},
    {"UndoWhileFiguresShown", "AU", {kWiderrufen}, "A", 1, 0},
    {"DrawClearDrawUndo", "ALBU", {kWiderrufen}, "B", 1, 1},
    {"DrawClearDrawUndoClearUndo", "ALBULU", {kWiderrufen}, "B", 1, 0},
    {"DrawClearClearUndo", "ALLU", {}, "", 0, 0},
    {"DrawClearUndoClearUndo", "ALULU", {}, "A", 1, 0},
    {"CircleOverRectangleUndone", "ABLU", {}, "AB", 2, 0},
};

class SequenceTest : public WindowTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, ClearAndUndo) {
  const SequenceCase& row = GetParam();
  for (const char* step = row.steps; *step; ++step) {
    switch (*step) {
      case 'A':
        Enter("10", "20", "100", "50", "Rechteck");
        Click(form.btnZeichne);
        break;
      case 'B':
        Enter("60", "30", "80", "", "Kreis");
        Click(form.btnZeichne);
        break;
      case 'L': Click(form.btnLoeschen); break;
      case 'U': Click(form.btnWiderrufen); break;
    }
  }
  EXPECT_EQ(Messages(), row.messages);
  EXPECT_EQ(figurenliste.anzahl(), row.anzahl);
  EXPECT_EQ(figurenliste.anzahlGeloescht(), row.anzahlGeloescht);
  Calls expected;
  // Builds the expected picture from the letters in shown: AB is the rectangle, then the circle
  // over it. Any letter other than A counts as B.
  for (const char* f = row.shown; *f; ++f) {
    const Calls& figure = *f == 'A' ? kRechteck : kKreis;
    expected.insert(expected.end(), figure.begin(), figure.end());
  }
  EXPECT_TRUE(BitmapsEqual(*Replay(kSurfaceWidth, kSurfaceHeight, expected), Surface()));
}

INSTANTIATE_TEST_SUITE_P(Sequences, SequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowTest, ClearAndUndoKeepEveryFigureBeyondAHundred) {
  Calls all;
  // These fields and the kind stay the same for all squares, so the loop retypes x alone.
  Type(form.edtY, "3");
  Type(form.edtBreite, "1");
  Type(form.edtHoehe, "");
  Choose("Quadrat");
  for (int i = 0; i < 130; ++i) {
    // Steps of 4 keep squares of Breite 1 apart. The last one starts at 129 * 4 = 516 and ends at
    // 517, still within the 600 pixels of the layout.
    const int x = i * 4;
    const int y = 3;
    Type(form.edtX, std::to_string(x));
    Click(form.btnZeichne);
    const Calls square = {M(x, y), L(x + 1, y), L(x + 1, y + 1), L(x, y + 1), L(x, y)};
    all.insert(all.end(), square.begin(), square.end());
  }
  ASSERT_EQ(figurenliste.anzahl(), 130u);
  const std::unique_ptr<TBitmap> expected = Replay(kSurfaceWidth, kSurfaceHeight, all);
  // Has to hold before the clear; otherwise the same comparison after the undo would not show that
  // the picture came back.
  ASSERT_TRUE(BitmapsEqual(*expected, Surface()));
  Click(form.btnLoeschen);
  EXPECT_TRUE(BitmapsEqual(TBitmap(kSurfaceWidth, kSurfaceHeight), Surface()));
  Click(form.btnWiderrufen);
  EXPECT_EQ(figurenliste.anzahl(), 130u);
  EXPECT_TRUE(BitmapsEqual(*expected, Surface()));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

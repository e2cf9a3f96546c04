#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "BitmapCompare.h"
#include "DialogWatcher.h"
#include "Formling_u.h"
#include "FormCreation.h"
#include "QtAccess.h"
#include "Replay.h"
#include "TApplication.h"
#include "Typing.h"

namespace {

constexpr const char* kEingabefehler = "    Eingabefehler    ";
constexpr const char* kUnvollstaendig = "Eingabe unvollständig";
constexpr const char* kWiderrufen = "Widerrufen ist nicht mehr möglich!";

enum Kind { None = -1, Kreis_ = 0, Rechteck_ = 1, Quadrat_ = 2, Dreieck_ = 3 };

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The document is program-wide; two clears empty both of its halves.
    figurenliste.clear();
    figurenliste.clear();
    Application->SetTitle("Zeichnen");  // as the program's entry point titles it
    form = std::make_unique<TForm1>(nullptr);
    RunCreateEvent(*form);
    form->Show();
    QWidget* window = WidgetOf(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }

  void Click(const TControl* control) { QTest::mouseClick(WidgetOf(*control), Qt::LeftButton); }

  // Replaces the field's text by typing, as a user would.
  void Type(TEdit* edit, const std::string& text) {
    auto* line = static_cast<QLineEdit*>(WidgetOf(*edit));
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Backspace);
    TypeText(line, QString::fromStdString(text));
    ASSERT_EQ(edit->Text(), text);
  }

  void Choose(Kind kind) {
    if (kind == None) {
      form->rbgFigur->SetItemIndex(-1);  // no click can unselect a radio group
      return;
    }
    QRadioButton* item = WidgetOf(*form->rbgFigur)->findChildren<QRadioButton*>().at(kind);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
    ASSERT_EQ(form->rbgFigur->ItemIndex(), kind);
  }

  void Enter(const std::string& x, const std::string& y, const std::string& breite, const std::string& hoehe,
             Kind kind) {
    Type(form->edtX, x);
    Type(form->edtY, y);
    Type(form->edtBreite, breite);
    Type(form->edtHoehe, hoehe);
    Choose(kind);
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& seen : watcher.seen()) {
      EXPECT_EQ(seen.caption, "Zeichnen");
      EXPECT_FALSE(seen.hasIcon);
      EXPECT_TRUE(seen.closed);
      texts.push_back(seen.text.toStdString());
    }
    return texts;
  }

  const TBitmap& Surface() const { return *form->zeichenflaeche->Picture(); }

  DialogWatcher watcher;
  std::unique_ptr<TForm1> form;
};

struct ControlPlace {
  const char* name;
  QRect geometry;
  int fontPixels;
};

TEST_F(WindowTest, StartsWithTheDesignedLayoutTextsAndAWhiteSurface) {
  QWidget* window = WidgetOf(*form);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Zeichenfläche"));
  EXPECT_EQ(window->frameGeometry(), QRect(160, 180, 767, 460));
  EXPECT_EQ(window->palette().color(QPalette::Window).rgb() & 0xFFFFFFu, cl3DLight);

  const ControlPlace places[] = {
      {"zeichenflaeche", {136, 16, 600, 400}, 11}, {"btnZeichne", {16, 304, 97, 25}, 11},
      {"btnLoeschen", {16, 344, 97, 25}, 11},       {"btnWiderrufen", {16, 384, 97, 25}, 11},
      {"edtX", {48, 149, 57, 21}, 11},              {"edtY", {48, 184, 57, 21}, 11},
      {"edtBreite", {48, 222, 57, 21}, 11},         {"edtHoehe", {48, 254, 57, 21}, 11},
      {"rbgFigur", {24, 8, 89, 121}, 11},
  };
  const std::vector<const TControl*> controls = {form->zeichenflaeche, form->btnZeichne, form->btnLoeschen,
                                                 form->btnWiderrufen,  form->edtX,       form->edtY,
                                                 form->edtBreite,      form->edtHoehe,   form->rbgFigur};
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(places[i].name);
    EXPECT_EQ(controls[i]->Name(), places[i].name);
    EXPECT_EQ(WidgetOf(*controls[i])->geometry(), places[i].geometry);
    EXPECT_EQ(WidgetOf(*controls[i])->font().pixelSize(), places[i].fontPixels);
  }
  const std::vector<std::pair<const TLabel*, const char*>> labels = {
      {form->Label1, "x: "}, {form->Label2, "y"}, {form->Label3, "Breite"}, {form->Label4, "Höhe"}};
  for (const auto& [label, caption] : labels) {
    EXPECT_EQ(label->Caption(), caption);
    EXPECT_EQ(WidgetOf(*label)->font().pixelSize(), 13);
  }
  EXPECT_EQ(WidgetOf(*form->Label1)->pos(), QPoint(24, 149));
  EXPECT_EQ(WidgetOf(*form->Label3)->pos(), QPoint(6, 226));

  EXPECT_EQ(form->btnZeichne->Caption(), "zeichnen");
  EXPECT_EQ(form->btnLoeschen->Caption(), "löschen");
  EXPECT_EQ(form->btnWiderrufen->Caption(), "löschen widerrufen");
  EXPECT_EQ(form->edtX->Text(), "edtX");
  EXPECT_EQ(form->edtY->Text(), "edtY");
  EXPECT_EQ(form->edtBreite->Text(), "edtBreite");
  EXPECT_EQ(form->edtHoehe->Text(), "");
  EXPECT_EQ(form->rbgFigur->ItemIndex(), 0);
  QStringList items;
  for (QRadioButton* item : WidgetOf(*form->rbgFigur)->findChildren<QRadioButton*>()) items << item->text();
  EXPECT_EQ(items, (QStringList{"Kreis", "Rechteck", "Quadrat", "Dreieck"}));

  ASSERT_NE(form->zeichenflaeche->Picture(), nullptr) << "the create event makes the bitmap";
  EXPECT_TRUE(BitmapsEqual(TBitmap(600, 400), Surface()));
  for (const TButton* button : {form->btnZeichne, form->btnLoeschen, form->btnWiderrufen}) {
    auto* push = static_cast<QPushButton*>(WidgetOf(*button));
    EXPECT_FALSE(push->isDefault());
    EXPECT_FALSE(push->autoDefault());
  }
}

TEST_F(WindowTest, FocusStartsOnZeichnenAndTabVisitsTheControlsInTheirOrder) {
  QWidget* kreis = WidgetOf(*form->rbgFigur)->findChildren<QRadioButton*>().at(0);
  const std::vector<QWidget*> order = {WidgetOf(*form->btnZeichne), WidgetOf(*form->btnLoeschen),
                                       WidgetOf(*form->btnWiderrufen), WidgetOf(*form->edtX),
                                       WidgetOf(*form->edtY),          WidgetOf(*form->edtBreite),
                                       WidgetOf(*form->edtHoehe),      kreis,
                                       WidgetOf(*form->btnZeichne)};
  EXPECT_EQ(QApplication::focusWidget(), order[0]);
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after " << i << " Tab presses";
  }
}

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

const DrawCase kDraws[] = {
    {"KreisWithoutHoehe", "10", "20", "100", "", Kreis_, nullptr, {E(10, 20, 110, 120)}},
    {"RechteckWithoutHoehe", "10", "20", "100", "", Rechteck_, kUnvollstaendig, {}},
    {"DreieckWithoutHoehe", "10", "20", "100", "", Dreieck_, kUnvollstaendig, {}},
    {"RechteckWithHoehe", "10", "20", "100", "50", Rechteck_, nullptr,
     {M(10, 20), L(110, 20), L(110, 70), L(10, 70), L(10, 20)}},
    {"QuadratIgnoresHoehe", "10", "20", "100", "-1", Quadrat_, nullptr,
     {M(10, 20), L(110, 20), L(110, 120), L(10, 120), L(10, 20)}},
    // A typed height of minus one is a height, however it is written.
    {"DreieckHoeheMinusOne", "10", "20", "100", "-1", Dreieck_, nullptr,
     {M(110, 19), L(10, 19), L(60, 20), L(110, 19)}},
    {"RechteckHoeheHexMinusOne", "10", "20", "100", "$FFFFFFFF", Rechteck_, nullptr,
     {M(10, 20), L(110, 20), L(110, 19), L(10, 19), L(10, 20)}},
    {"KreisHoeheLetters", "10", "20", "100", "abc", Kreis_, kEingabefehler, {}},
    {"QuadratHoeheBlanksOnly", "10", "20", "100", "   ", Quadrat_, kEingabefehler, {}},
    {"BadXBeforeMissingHoehe", "zehn", "20", "100", "", Rechteck_, kEingabefehler, {}},
    {"BadBreite", "10", "20", "1e2", "", Kreis_, kEingabefehler, {}},
    {"LeadingBlanksRead", "  12", " 5", "30", "", Kreis_, nullptr, {E(12, 5, 42, 35)}},
    {"TrailingBlankFails", "12 ", "5", "30", "", Kreis_, kEingabefehler, {}},
    {"HexAndSigns", "$1F", "+5", "0x10", "", Kreis_, nullptr, {E(31, 5, 47, 21)}},
    {"BreiteOutOfRange", "10", "20", "2147483648", "", Kreis_, kEingabefehler, {}},
    {"UmlautIsNoDigit", "1ö", "20", "30", "", Kreis_, kEingabefehler, {}},
    {"RechteckAtFarRight", "2147483647", "20", "1", "300", Rechteck_, nullptr,
     {M(2147483647, 20), L(2147483648, 20), L(2147483648, 320), L(2147483647, 320), L(2147483647, 20)}},
};

class DrawCommandTest : public WindowTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawCommandTest, DrawsTheFigureOrReportsAndChangesNothing) {
  const DrawCase& row = GetParam();
  // Something already on the surface, to see that a refusal keeps it.
  Enter("300", "200", "50", "", Kreis_);
  Click(form->btnZeichne);
  ASSERT_EQ(figurenliste.anzahl(), 1u);
  const Calls before = {E(300, 200, 350, 250)};

  Enter(row.x, row.y, row.breite, row.hoehe, row.kind);
  Click(form->btnZeichne);

  Calls expected = before;
  if (row.message) {
    EXPECT_EQ(Messages(), std::vector<std::string>{row.message});
    EXPECT_EQ(figurenliste.anzahl(), 1u);
  } else {
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(figurenliste.anzahl(), 2u);
    expected.insert(expected.end(), row.drawn.begin(), row.drawn.end());
  }
  EXPECT_TRUE(BitmapsEqual(*Replay(600, 400, expected), Surface()));
  EXPECT_EQ(form->edtX->Text(), row.x) << "the fields keep what was typed";
}

INSTANTIATE_TEST_SUITE_P(Inputs, DrawCommandTest, ::testing::ValuesIn(kDraws),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowTest, StartTextsAreNoNumbers) {
  Click(form->btnZeichne);
  EXPECT_EQ(Messages(), std::vector<std::string>{kEingabefehler});
  EXPECT_EQ(figurenliste.anzahl(), 0u);
  EXPECT_TRUE(BitmapsEqual(TBitmap(600, 400), Surface()));
}

TEST_F(WindowTest, NoKindSelectedIsIncompleteInput) {
  Enter("10", "20", "100", "50", None);
  Click(form->btnZeichne);
  EXPECT_EQ(Messages(), std::vector<std::string>{kUnvollstaendig});
  EXPECT_EQ(figurenliste.anzahl(), 0u);
}

TEST_F(WindowTest, ATabBeforeTheDigitsIsNoNumber) {
  Enter("10", "20", "100", "", Kreis_);
  form->edtY->SetText("\t12");  // typing a tab would move the focus
  Click(form->btnZeichne);
  EXPECT_EQ(Messages(), std::vector<std::string>{kEingabefehler});
}

TEST_F(WindowTest, WhatIsDrawnShowsInTheWindow) {
  Enter("10", "20", "100", "50", Rechteck_);
  Click(form->btnZeichne);
  QWidget* view = WidgetOf(*form->zeichenflaeche);
  const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(600, 400));
  EXPECT_EQ(shown.pixel(10, 20) & 0xFFFFFFu, clBlack);
  EXPECT_EQ(shown.pixel(60, 45) & 0xFFFFFFu, clWhite);
  EXPECT_EQ(shown.pixel(109, 70) & 0xFFFFFFu, clBlack);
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
const Calls kKreis = {E(60, 30, 140, 110)};

const SequenceCase kSequences[] = {
    {"UndoAtStart", "U", {}, "", 0, 0},
    {"ClearAtStartThenUndo", "LU", {}, "", 0, 0},
    {"DrawTwoClearUndoUndo", "ABLUU", {kWiderrufen}, "AB", 2, 0},
    {"UndoWhileFiguresShown", "AU", {kWiderrufen}, "A", 1, 0},
    {"DrawClearDrawUndo", "ALBU", {kWiderrufen}, "B", 1, 1},
    {"DrawClearDrawUndoClearUndo", "ALBULU", {kWiderrufen}, "B", 1, 0},
    {"DrawClearClearUndo", "ALLU", {}, "", 0, 0},
    {"DrawClearUndoClearUndo", "ALULU", {}, "A", 1, 0},
    {"CircleOverRectangleAfterClearAndUndo", "ABLU", {}, "AB", 2, 0},
};

class SequenceTest : public WindowTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, ClearAndUndoMoveTheFiguresAsideAndBack) {
  const SequenceCase& row = GetParam();
  for (const char* step = row.steps; *step; ++step) {
    switch (*step) {
      case 'A': Enter("10", "20", "100", "50", Rechteck_); Click(form->btnZeichne); break;
      case 'B': Enter("60", "30", "80", "", Kreis_); Click(form->btnZeichne); break;
      case 'L': Click(form->btnLoeschen); break;
      case 'U': Click(form->btnWiderrufen); break;
    }
  }
  EXPECT_EQ(Messages(), row.messages);
  EXPECT_EQ(figurenliste.anzahl(), row.anzahl);
  EXPECT_EQ(figurenliste.anzahlGeloescht(), row.anzahlGeloescht);
  Calls expected;
  for (const char* f = row.shown; *f; ++f) {
    const Calls& figure = *f == 'A' ? kRechteck : kKreis;
    expected.insert(expected.end(), figure.begin(), figure.end());
  }
  EXPECT_TRUE(BitmapsEqual(*Replay(600, 400, expected), Surface()));
}

INSTANTIATE_TEST_SUITE_P(Sequences, SequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowTest, ClearAndUndoKeepEveryFigureBeyondAHundred) {
  Calls all;
  Type(form->edtY, "3");
  Type(form->edtBreite, "1");
  Type(form->edtHoehe, "");
  Choose(Quadrat_);
  for (int i = 0; i < 130; ++i) {
    const int x = i * 4;
    const int y = 3;
    Type(form->edtX, std::to_string(x));
    Click(form->btnZeichne);
    const Calls square = {M(x, y), L(x + 1, y), L(x + 1, y + 1), L(x, y + 1), L(x, y)};
    all.insert(all.end(), square.begin(), square.end());
  }
  ASSERT_EQ(figurenliste.anzahl(), 130u);
  const std::unique_ptr<TBitmap> expected = Replay(600, 400, all);
  ASSERT_TRUE(BitmapsEqual(*expected, Surface()));
  Click(form->btnLoeschen);
  EXPECT_TRUE(BitmapsEqual(TBitmap(600, 400), Surface()));
  Click(form->btnWiderrufen);
  EXPECT_EQ(figurenliste.anzahl(), 130u);
  EXPECT_TRUE(BitmapsEqual(*expected, Surface()));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

// What the window does when something throws inside one of its commands: the
// canvas while drawing, wiping or redrawing, a figure while it is redrawn, or
// the handler itself; one test per source, each for every kind of thrown
// value. The exception display shows it, the document keeps every figure,
// and the event loop goes on; once the fault is gone, a clear and an undo
// bring every figure back onto the surface.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BitmapCompare.h"
#include "Exception.h"
#include "Formling.h"
#include "Formling_u.h"
#include "QuietDialogWarnings.h"
#include "RasterScript.h"
#include "TCanvas.h"
#include "TImage.h"
#include "WalkModel.h"
#include "WalkWindow.h"

namespace walk {
namespace {

[[maybe_unused]] const bool kWindowCheck = (ExpectNoWindowLeftAfterTheTests(), true);

enum class Thrown { Exception, RuntimeError, Int };

const char* NameOf(Thrown thrown) {
  switch (thrown) {
    case Thrown::Exception: return "Exception";
    case Thrown::RuntimeError: return "RuntimeError";
    case Thrown::Int: return "Int";
  }
  return "?";
}

void PrintTo(Thrown thrown, std::ostream* os) { *os << NameOf(thrown); }

[[noreturn]] void ThrowAs(Thrown thrown) {
  switch (thrown) {
    case Thrown::Exception: throw Exception("Leinwand defekt");
    case Thrown::RuntimeError: throw std::runtime_error("kein Speicher mehr");
    case Thrown::Int: throw 42;
  }
  throw 0;
}

// A figure that draws its top edge and then fails while armed: a failure
// half-way through a redraw.
class Stoerfigur : public Formling {
 public:
  Stoerfigur(std::int32_t x_, std::int32_t y_, std::int32_t breite_, const bool& armed, Thrown thrown)
      : armed_(armed), thrown_(thrown) {
    x = x_;
    y = y_;
    breite = breite_;
  }

  void zeichne(TImage& flaeche) override {
    flaeche.Canvas().MoveTo(x, y);
    flaeche.Canvas().LineTo(std::int64_t{x} + breite, y);
    if (armed_) ThrowAs(thrown_);
  }

  Calls calls() const { return {M(x, y), L(std::int64_t{x} + breite, y)}; }

 private:
  const bool& armed_;
  Thrown thrown_;
};

const Figure kA{Kind::Rechteck, 10, 20, 100, 50};
const Figure kB{Kind::Kreis, 60, 30, 80, 0};
const Figure kC{Kind::Dreieck, 200, 100, 120, 80};
const Figure kD{Kind::Quadrat, 300, 200, 60, 60};  // a square's height is its width

using Figures = std::vector<const Formling*>;

Figures Shown() {
  Figures figures;
  for (std::size_t i = 0; i < figurenliste.anzahl(); ++i) figures.push_back(&figurenliste.figur(i));
  return figures;
}

Figures SetAside() {
  Figures figures;
  for (std::size_t i = 0; i < figurenliste.anzahlGeloescht(); ++i) figures.push_back(&figurenliste.geloeschteFigur(i));
  return figures;
}

class HandlerThrowTest : public ::testing::TestWithParam<Thrown> {
 protected:
  void SetUp() override { ASSERT_TRUE(window.exposed()); }

  TForm1& form() { return window.form(); }

  // The canvas throws after every operation that changes pixels, while armed.
  void ArmCanvas() {
    TCanvas& canvas = form().zeichenflaeche->Canvas();
    canvas.OnChange = [this, repaint = canvas.OnChange, thrown = GetParam()](const TRows& rows) {
      if (repaint) repaint(rows);
      if (armed) ThrowAs(thrown);
    };
  }

  // "zeichnen" throws once its figure is drawn and kept, while armed.
  void ArmHandler() {
    TButton& button = *form().btnZeichne;
    button.OnClick = [this, draw = button.OnClick, thrown = GetParam()](TObject* sender) {
      draw(sender);
      if (armed) ThrowAs(thrown);
    };
  }

  // Draws the figure through the window and remembers its canvas calls.
  void Draw(const Figure& figure) {
    window.Draw(figure);
    ASSERT_GT(figurenliste.anzahl(), 0u);
    calls[&figurenliste.figur(figurenliste.anzahl() - 1)] = CallsOf(figure);
  }

  // A and B shown, C set aside.
  void ShowAAndBWithCSetAside() {
    Draw(kC);
    window.Press(Button::Loeschen);
    Draw(kA);
    Draw(kB);
  }

  // Types D into the fields, for "zeichnen" to draw.
  void EnterD() {
    window.Type(Field::X, std::to_string(kD.x));
    window.Type(Field::Y, std::to_string(kD.y));
    window.Type(Field::Breite, std::to_string(kD.breite));
    window.Type(Field::Hoehe, "");
    window.Choose(kD.kind);
  }

  // Presses the failing button while armed, then "löschen" and "löschen
  // widerrufen" with the fault gone, each from the event loop; keeps the
  // document as the failure left it.
  void FailThenRecover(Button failing) {
    shownBefore = Shown();
    setAsideBefore = SetAside();
    ASSERT_TRUE(window.dialogs().empty()) << "setting up showed a message";
    const bool recovered = window.driver().RunFromEventLoop({
        [&] {
          armed = true;
          window.Press(failing);  // returns once the exception display is closed
          shownAfter = Shown();
          setAsideAfter = SetAside();
          wipedAfter = BitmapsEqual(TBitmap(600, 400), *window.driver().Surface());
        },
        [&] {
          armed = false;
          window.Press(Button::Loeschen);
          window.Press(Button::Widerrufen);
        },
    });
    ASSERT_TRUE(recovered) << "the event loop did not get to the next command";
  }

  // The one message of the failure, from the exception display.
  void ExpectTheExceptionDisplay() {
    const std::vector<SeenDialog>& seen = window.dialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Zeichnen");
    EXPECT_EQ(seen[0].buttons.size(), 1u);
    EXPECT_TRUE(seen[0].closed);
    EXPECT_TRUE(seen[0].errorIcon) << "shown without the error icon: " << seen[0].text;
    switch (GetParam()) {
      case Thrown::Exception: EXPECT_EQ(seen[0].text, "Leinwand defekt"); break;
      case Thrown::RuntimeError: EXPECT_EQ(seen[0].text, "kein Speicher mehr"); break;
      case Thrown::Int: EXPECT_FALSE(seen[0].text.empty()); break;
    }
  }

  // The document right after the failure; once drawing works again, a clear
  // and an undo show exactly that document.
  void ExpectTheDocument(const Figures& shownExpected, const Figures& setAsideExpected) {
    EXPECT_EQ(shownAfter, shownExpected);
    EXPECT_EQ(setAsideAfter, setAsideExpected);
    EXPECT_EQ(Shown(), shownExpected);
    EXPECT_TRUE(SetAside().empty());
    const TBitmap* surface = window.driver().Surface();
    ASSERT_NE(surface, nullptr);
    Calls all;
    for (const Formling* figure : shownExpected) {
      ASSERT_TRUE(calls.count(figure)) << "a figure that was never drawn is in the document";
      all.insert(all.end(), calls[figure].begin(), calls[figure].end());
    }
    const std::string difference = PictureDifference(*Replay(600, 400, all), *surface);
    EXPECT_TRUE(difference.empty()) << difference;
  }

  const QuietDialogWarnings quiet;
  Window window;
  bool armed = false;
  std::map<const Formling*, Calls> calls;
  Figures shownBefore, setAsideBefore, shownAfter, setAsideAfter;
  bool wipedAfter = false;
};

TEST_P(HandlerThrowTest, CanvasWhileDrawing) {
  ArmCanvas();
  ShowAAndBWithCSetAside();
  EnterD();
  FailThenRecover(Button::Zeichnen);
  if (GetParam() == Thrown::Exception) {
    // The draw command's own guard answers a platform exception with its
    // fixed message.
    const std::vector<SeenDialog>& seen = window.dialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Zeichnen");
    EXPECT_FALSE(seen[0].hasIcon);
    EXPECT_EQ(seen[0].text, "    Eingabefehler    ");
    EXPECT_TRUE(seen[0].closed);
  } else {
    ExpectTheExceptionDisplay();
  }
  // The canvas failed at the new figure's first line, before it was kept.
  ExpectTheDocument(shownBefore, setAsideBefore);
}

TEST_P(HandlerThrowTest, CanvasWhileClearing) {
  ArmCanvas();
  ShowAAndBWithCSetAside();
  FailThenRecover(Button::Loeschen);
  ExpectTheExceptionDisplay();
  // The canvas failed once it had wiped the surface, before the figures
  // moved aside: they stay shown, and C stays set aside.
  EXPECT_TRUE(wipedAfter);
  ExpectTheDocument(shownBefore, setAsideBefore);
}

TEST_P(HandlerThrowTest, CanvasWhileRestoring) {
  ArmCanvas();
  Draw(kA);
  Draw(kB);
  window.Press(Button::Loeschen);
  FailThenRecover(Button::Widerrufen);
  ExpectTheExceptionDisplay();
  // The canvas failed at the first figure; both are back in the document all the same.
  ExpectTheDocument(setAsideBefore, {});
}

TEST_P(HandlerThrowTest, FigureWhileRestoring) {
  // A, the failing figure and B, set aside.
  Draw(kA);
  auto stoer = std::make_unique<Stoerfigur>(400, 300, 50, armed, GetParam());
  stoer->zeichne(*form().zeichenflaeche);
  calls[stoer.get()] = stoer->calls();
  figurenliste.append(std::move(stoer));
  Draw(kB);
  window.Press(Button::Loeschen);
  FailThenRecover(Button::Widerrufen);
  ExpectTheExceptionDisplay();
  // The second of the three failed; all three are back in the document.
  ExpectTheDocument(setAsideBefore, {});
}

TEST_P(HandlerThrowTest, HandlerAfterDrawing) {
  ArmHandler();
  ShowAAndBWithCSetAside();
  EnterD();
  FailThenRecover(Button::Zeichnen);
  ExpectTheExceptionDisplay();
  // The handler failed once its figure was drawn and kept.
  ASSERT_EQ(shownAfter.size(), shownBefore.size() + 1) << "the new figure is not in the document";
  calls[shownAfter.back()] = CallsOf(kD);
  Figures shownExpected = shownBefore;
  shownExpected.push_back(shownAfter.back());
  ExpectTheDocument(shownExpected, setAsideBefore);
}

INSTANTIATE_TEST_SUITE_P(Thrown, HandlerThrowTest,
                         ::testing::Values(Thrown::Exception, Thrown::RuntimeError, Thrown::Int),
                         [](const ::testing::TestParamInfo<Thrown>& row) { return std::string(NameOf(row.param)); });

}  // namespace
}  // namespace walk

// What the window does when something throws inside one of its commands: the
// canvas while drawing, wiping or redrawing, a figure while it is redrawn, or
// the handler itself. The exception display shows it, the document keeps
// every figure, and the event loop goes on; once the fault is gone, a clear
// and an undo bring every figure back onto the surface.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Exception.h"
#include "Formling.h"
#include "Formling_u.h"
#include "RasterScript.h"
#include "TCanvas.h"
#include "TImage.h"
#include "WalkModel.h"
#include "WalkWindow.h"

namespace walk {
namespace {

[[maybe_unused]] const bool kWidgetCheck = (ExpectNoWidgetLeftAfterTheTests(), true);

enum class Thrown { PlatformException, StandardException, Other };

[[noreturn]] void ThrowAs(Thrown thrown) {
  switch (thrown) {
    case Thrown::PlatformException: throw Exception("Leinwand defekt");
    case Thrown::StandardException: throw std::runtime_error("kein Speicher mehr");
    case Thrown::Other: throw 42;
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

enum class Source {
  CanvasWhileDrawing,    // "zeichnen": the canvas fails at the new figure's first line, before it is kept
  CanvasWhileClearing,   // "löschen": the canvas fails as it wipes the surface
  CanvasWhileRestoring,  // "löschen widerrufen": the canvas fails at the first figure
  FigureWhileRestoring,  // "löschen widerrufen": the second of three figures fails
  HandlerAfterDrawing,   // "zeichnen": the handler fails once its figure is drawn and kept
};

struct ThrowCase {
  std::string name;
  Source source;
  Thrown thrown;
};

void PrintTo(const ThrowCase& row, std::ostream* os) { *os << row.name; }

std::vector<ThrowCase> AllCases() {
  const std::pair<const char*, Source> sources[] = {{"CanvasWhileDrawing", Source::CanvasWhileDrawing},
                                                    {"CanvasWhileClearing", Source::CanvasWhileClearing},
                                                    {"CanvasWhileRestoring", Source::CanvasWhileRestoring},
                                                    {"FigureWhileRestoring", Source::FigureWhileRestoring},
                                                    {"HandlerAfterDrawing", Source::HandlerAfterDrawing}};
  const std::pair<const char*, Thrown> kinds[] = {{"Exception", Thrown::PlatformException},
                                                  {"StdException", Thrown::StandardException},
                                                  {"Int", Thrown::Other}};
  std::vector<ThrowCase> cases;
  for (const auto& [sourceName, source] : sources)
    for (const auto& [kindName, thrown] : kinds)
      cases.push_back({std::string(sourceName) + "_" + kindName, source, thrown});
  return cases;
}

const Figure kA{Kind::Rechteck, 10, 20, 100, 50};
const Figure kB{Kind::Kreis, 60, 30, 80, 0};
const Figure kC{Kind::Dreieck, 200, 100, 120, 80};
const Figure kD{Kind::Quadrat, 300, 200, 60, 60};  // a square's height is its width

std::vector<const Formling*> Shown() {
  std::vector<const Formling*> figures;
  for (std::size_t i = 0; i < figurenliste.anzahl(); ++i) figures.push_back(&figurenliste.figur(i));
  return figures;
}

std::vector<const Formling*> SetAside() {
  std::vector<const Formling*> figures;
  for (std::size_t i = 0; i < figurenliste.anzahlGeloescht(); ++i) figures.push_back(&figurenliste.geloeschteFigur(i));
  return figures;
}

class HandlerThrowTest : public ::testing::TestWithParam<ThrowCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(window.exposed()); }

  // Draws the figure through the window and remembers its canvas calls.
  void Draw(const Figure& figure) {
    window.Draw(figure);
    ASSERT_GT(figurenliste.anzahl(), 0u);
    calls[&figurenliste.figur(figurenliste.anzahl() - 1)] = CallsOf(figure);
  }

  // The canvas calls that draw these figures, oldest first.
  Calls CallsFor(const std::vector<const Formling*>& figures) {
    Calls all;
    for (const Formling* figure : figures) {
      EXPECT_TRUE(calls.count(figure)) << "a figure that was never drawn is in the document";
      const Calls& one = calls[figure];
      all.insert(all.end(), one.begin(), one.end());
    }
    return all;
  }

  const QuietSizeHintWarnings quiet;
  Window window;
  bool armed = false;
  std::map<const Formling*, Calls> calls;
};

TEST_P(HandlerThrowTest, ShowsTheExceptionKeepsTheDocumentAndCarriesOn) {
  const ThrowCase& row = GetParam();
  TForm1& form = window.form();

  // The canvas fails after any operation that changes pixels, while armed.
  const bool canvasFails = row.source == Source::CanvasWhileDrawing || row.source == Source::CanvasWhileClearing ||
                           row.source == Source::CanvasWhileRestoring;
  TCanvas& canvas = form.zeichenflaeche->Canvas();
  canvas.OnChange = [this, repaint = canvas.OnChange, canvasFails, thrown = row.thrown] {
    if (repaint) repaint();
    if (armed && canvasFails) ThrowAs(thrown);
  };
  if (row.source == Source::HandlerAfterDrawing) {
    form.btnZeichne->OnClick = [this, draw = form.btnZeichne->OnClick, thrown = row.thrown](TObject* sender) {
      draw(sender);
      if (armed) ThrowAs(thrown);
    };
  }

  // The document before the failure, and the command that fails.
  Button failing = Button::Zeichnen;
  std::vector<const Formling*> shownBefore, setAsideBefore;
  switch (row.source) {
    case Source::CanvasWhileDrawing:
    case Source::CanvasWhileClearing:
    case Source::HandlerAfterDrawing:
      // A and B shown, C set aside.
      Draw(kC);
      window.Press(Button::Loeschen);
      Draw(kA);
      Draw(kB);
      failing = row.source == Source::CanvasWhileClearing ? Button::Loeschen : Button::Zeichnen;
      break;
    case Source::CanvasWhileRestoring:
      // A and B set aside.
      Draw(kA);
      Draw(kB);
      window.Press(Button::Loeschen);
      failing = Button::Widerrufen;
      break;
    case Source::FigureWhileRestoring: {
      // A, the failing figure and B set aside.
      Draw(kA);
      auto stoer = std::make_unique<Stoerfigur>(400, 300, 50, armed, row.thrown);
      stoer->zeichne(*form.zeichenflaeche);
      calls[stoer.get()] = stoer->calls();
      figurenliste.append(std::move(stoer));
      Draw(kB);
      window.Press(Button::Loeschen);
      failing = Button::Widerrufen;
      break;
    }
  }
  shownBefore = Shown();
  setAsideBefore = SetAside();
  ASSERT_TRUE(window.dialogs().seen().empty()) << "setting up showed a message";

  // The failing command, and then the recovery, each from the event loop.
  if (failing == Button::Zeichnen) {
    window.Type(Field::X, std::to_string(kD.x));
    window.Type(Field::Y, std::to_string(kD.y));
    window.Type(Field::Breite, std::to_string(kD.breite));
    window.Type(Field::Hoehe, "");
    window.Choose(kD.kind);
  }
  std::vector<const Formling*> shownAfter, setAsideAfter;
  bool recovered = false;
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    armed = true;
    window.Press(failing);  // returns once the exception display is closed
    shownAfter = Shown();
    setAsideAfter = SetAside();
    QTimer::singleShot(0, &loop, [&] {
      armed = false;
      window.Press(Button::Loeschen);
      window.Press(Button::Widerrufen);
      recovered = true;
      loop.quit();
    });
  });
  QTimer::singleShot(20000, &loop, [&] { loop.quit(); });
  loop.exec();
  ASSERT_TRUE(recovered) << "the event loop did not get to the next command";

  // One message. The draw command's own guard answers a platform exception
  // with its fixed message; everything else reaches the exception display.
  const auto& seen = window.dialogs().seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption.toStdString(), "Zeichnen");
  EXPECT_EQ(seen[0].buttons.size(), 1);
  EXPECT_TRUE(seen[0].closed);
  const bool guarded = row.source == Source::CanvasWhileDrawing && row.thrown == Thrown::PlatformException;
  if (guarded) {
    EXPECT_FALSE(seen[0].hasIcon);
    EXPECT_EQ(seen[0].text.toStdString(), "    Eingabefehler    ");
  } else {
    EXPECT_TRUE(seen[0].critical) << "shown without the error icon: " << seen[0].text.toStdString();
    switch (row.thrown) {
      case Thrown::PlatformException: EXPECT_EQ(seen[0].text.toStdString(), "Leinwand defekt"); break;
      case Thrown::StandardException: EXPECT_EQ(seen[0].text.toStdString(), "kein Speicher mehr"); break;
      case Thrown::Other: EXPECT_FALSE(seen[0].text.isEmpty()); break;
    }
  }

  // Nothing of the document is lost. A figure whose drawing failed never
  // joined it; one drawn before its handler failed did.
  std::vector<const Formling*> shownExpected = shownBefore, setAsideExpected = setAsideBefore;
  switch (row.source) {
    case Source::CanvasWhileDrawing:
      break;
    case Source::HandlerAfterDrawing:
      ASSERT_EQ(shownAfter.size(), shownBefore.size() + 1) << "the new figure is not in the document";
      shownExpected.push_back(shownAfter.back());
      calls[shownAfter.back()] = CallsOf(kD);
      break;
    case Source::CanvasWhileClearing:
      break;  // the surface was not wiped, so nothing moved aside
    case Source::CanvasWhileRestoring:
    case Source::FigureWhileRestoring:
      shownExpected = setAsideBefore;
      setAsideExpected.clear();
      break;
  }
  EXPECT_EQ(shownAfter, shownExpected);
  EXPECT_EQ(setAsideAfter, setAsideExpected);

  // Once drawing works again, a clear and an undo show exactly the document.
  EXPECT_EQ(Shown(), shownExpected);
  EXPECT_TRUE(SetAside().empty());
  const TBitmap* surface = form.zeichenflaeche->Picture();
  ASSERT_NE(surface, nullptr);
  const std::string difference = PictureDifference(*Replay(600, 400, CallsFor(shownExpected)), *surface);
  EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(Throws, HandlerThrowTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace walk

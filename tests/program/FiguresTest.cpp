/*
 * Checks the canvas calls that figures make and the pixels they leave. A table row builds one
 * figure, which is drawn on a form's surface while a hook records the calls; these must equal the
 * expected list, and replaying that list on a separate bitmap must give the surface's picture. An
 * overlap test then draws three figures on one surface to see what hides what.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "BitmapCompare.h"
#include "Dreieck.h"
#include "Kreis.h"
#include "Quadrat.h"
#include "Rechteck.h"
#include "RasterScript.h"
#include "TForm.h"
#include "TImage.h"
#include "TestDpi.h"

namespace {

// The white brush fills circles, so that they cover what lies beneath them, which the overlap test
// relies on.
class TSurfaceForm : public TForm {
 public:
  explicit TSurfaceForm(TComponent* Owner) : TForm(Owner) {
    surface = CreateControl<TImage>("surface");
    surface->SetBounds(0, 0, 600, 400);
    surface->Canvas().Brush().Color = clWhite;
  }
  TImage* surface;
};

struct FigureCase {
  const char* name;
  // A factory rather than a figure, because gtest copies the rows and a unique_ptr cannot be
  // copied.
  std::function<std::unique_ptr<Formling>()> make;
  Calls expected;
};

void PrintTo(const FigureCase& row, std::ostream* os) { *os << row.name; }

constexpr std::int32_t kMax = 2147483647;
constexpr std::int32_t kMin = -2147483647 - 1;

// Outlines end where they began; a circle is a single bounding box. A triangle starts at x +
// Breite, y + Höhe, and its apex is the mean of the left and right x, cut toward zero: edges 10
// and 111 give 60.5, so 60; edges -7 and 6 give -0.5, so 0. With kMin and kMax the right edge is
// -1 and the mean -1073741824.5 becomes -1073741824. Sums past kMax are expected as 64-bit values.
const FigureCase kFigures[] = {
    {"RechteckClockwiseFromTopLeft", [] { return std::make_unique<Rechteck>(10, 20, 100, 50); },
     {M(10, 20), L(110, 20), L(110, 70), L(10, 70), L(10, 20)}},
    {"QuadratIsRechteckWithHoeheBreite", [] { return std::make_unique<Quadrat>(30, 40, 77); },
     {M(30, 40), L(107, 40), L(107, 117), L(30, 117), L(30, 40)}},
    {"KreisBoxFollowsXThenY", [] { return std::make_unique<Kreis>(10, 20, 100); }, {E(10, 20, 110, 120)}},
    {"KreisBoxSwapped", [] { return std::make_unique<Kreis>(20, 10, 100); }, {E(20, 10, 120, 110)}},
    {"DreieckApexTruncatesHalf", [] { return std::make_unique<Dreieck>(10, 20, 101, 50); },
     {M(111, 70), L(10, 70), L(60, 20), L(111, 70)}},
    // -0.5 goes to 0, where rounding down would put the apex off the surface at -1.
    {"DreieckApexTowardZeroNotDown", [] { return std::make_unique<Dreieck>(-7, 10, 13, 30); },
     {M(6, 40), L(-7, 40), L(0, 10), L(6, 40)}},
    {"DreieckNegativeHoeheBaseAboveApex", [] { return std::make_unique<Dreieck>(100, 200, 60, -80); },
     {M(160, 120), L(100, 120), L(130, 200), L(160, 120)}},
    {"RechteckNegativeBreiteExtendsLeft", [] { return std::make_unique<Rechteck>(300, 100, -120, 40); },
     {M(300, 100), L(180, 100), L(180, 140), L(300, 140), L(300, 100)}},
    {"RechteckHoeheMinusOne", [] { return std::make_unique<Rechteck>(50, 50, 20, -1); },
     {M(50, 50), L(70, 50), L(70, 49), L(50, 49), L(50, 50)}},
    {"KreisBreiteZeroDrawsNothing", [] { return std::make_unique<Kreis>(50, 50, 0); }, {E(50, 50, 50, 50)}},
    {"RechteckZeroSizeDrawsNothing", [] { return std::make_unique<Rechteck>(50, 50, 0, 0); },
     {M(50, 50), L(50, 50), L(50, 50), L(50, 50), L(50, 50)}},
    // Without exact sums these would wrap to the far left and cross the surface.
    {"RechteckAtFarRightStaysOffSurface", [] { return std::make_unique<Rechteck>(kMax, 10, 1, 300); },
     {M(kMax, 10), L(std::int64_t{kMax} + 1, 10), L(std::int64_t{kMax} + 1, 310), L(kMax, 310), L(kMax, 10)}},
    {"KreisHugeDoesNotWrap", [] { return std::make_unique<Kreis>(kMax, kMax, kMax); },
     {E(kMax, kMax, 2 * std::int64_t{kMax}, 2 * std::int64_t{kMax})}},
    {"DreieckFromFarLeftStaysLeftOfSurface", [] { return std::make_unique<Dreieck>(kMin, 100, kMax, 200); },
     {M(-1, 300), L(kMin, 300), L(-1073741824, 100), L(-1, 300)}},
    {"QuadratFromFarLeftEndsLeftOfSurface", [] { return std::make_unique<Quadrat>(kMin, 10, kMax); },
     {M(kMin, 10), L(-1, 10), L(-1, std::int64_t{10} + kMax), L(kMin, std::int64_t{10} + kMax), L(kMin, 10)},},
    {"KreisHugeArcCrossesSurface", [] { return std::make_unique<Kreis>(-2147483100, -1073741500, kMax); },
     {E(-2147483100, -1073741500, 547, std::int64_t{-1073741500} + kMax)}},
    {"RechteckLongTopEdgeAcrossSurface", [] { return std::make_unique<Rechteck>(-1000, 5, kMax, 50); },
     {M(-1000, 5), L(std::int64_t{kMax} - 1000, 5), L(std::int64_t{kMax} - 1000, 55), L(-1000, 55), L(-1000, 5)},},
};

class FiguresTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(FiguresTest, MakesItsCalls) {
  const FigureCase& row = GetParam();
  TSurfaceForm form(nullptr);
  TImage& surface = *form.surface;
  Calls drawn;
  surface.Canvas().OnCall = [&](const TCanvasCall& call) { drawn.push_back(CallOf(call)); };
  row.make()->zeichne(surface);
  // The hook refers to a local vector, so it is taken off as soon as the figure is drawn.
  surface.Canvas().OnCall = nullptr;

  EXPECT_EQ(drawn, row.expected);
  // The calls go to the surface's own canvas with its pen and brush.
  EXPECT_TRUE(BitmapsEqual(*Replay(AtTestDpi(600), AtTestDpi(400), row.expected), *surface.Picture()));
}

// The row names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Figures, FiguresTest, ::testing::ValuesIn(kFigures),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FiguresOverlapTest, CircleHidesWhatIsInsideItAndOutlinesHideNothing) {
  TSurfaceForm form(nullptr);
  TImage& surface = *form.surface;
  // The order matters: the circle's fill can cover only what is already there, and the triangle
  // drawn last runs through the circle.
  Rechteck(10, 10, 200, 100).zeichne(surface);
  Kreis(150, 20, 120).zeichne(surface);  // covers the rectangle's right edge
  Dreieck(0, 0, 300, 300).zeichne(surface);
  const std::unique_ptr<TBitmap> expected =
      Replay(AtTestDpi(600), AtTestDpi(400),
             {M(10, 10), L(210, 10), L(210, 110), L(10, 110), L(10, 10), E(150, 20, 270, 140), M(300, 300), L(0, 300),
              L(150, 0), L(300, 300)});
  EXPECT_TRUE(BitmapsEqual(*expected, *surface.Picture()));
  // Inside the circle the rectangle's right edge is gone, outside it stays.
  EXPECT_EQ(surface.Picture()->Pixel(210, 80), clWhite);
  // The circle's box spans 150 to 270 and 20 to 140, so (210, 80) is its centre and y 15 lies just
  // above it on the same rectangle edge. The triangle's side passes x 190 at y 80 and touches
  // neither point.
  EXPECT_EQ(surface.Picture()->Pixel(210, 15), clBlack);
}

}  // namespace

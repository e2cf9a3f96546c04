/*
 * Checks the text that a Figurenliste gives of its figures: each table row fills a fresh list
 * through a callback, and the returned string is compared as a whole. The rows cover the empty
 * list, singular and plural, the numbers each kind reports, the limit of twenty listed figures,
 * and lists that were cleared or restored. A separate test compares a list of 1000 with one of 20
 * by reusing the tail of the shorter text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dreieck.h"
#include "Figurenliste.h"
#include "Kreis.h"
#include "Quadrat.h"
#include "Rechteck.h"
#include "TestNames.h"

namespace {

// What a screen reader reads as the surface's description, for a list of
// figures in drawing order.
struct BeschreibungCase {
  std::string name;
  std::function<void(Figurenliste&)> zeichne;
  std::string expected;
};

// gtest finds PrintTo by argument-dependent lookup, so a failing row is reported by its name
// instead of as raw bytes.
void PrintTo(const BeschreibungCase& row, std::ostream* os) { *os << row.name; }

constexpr std::int32_t kMax = 2147483647;
// Written as a subtraction because 2147483648 does not fit a 32-bit int, so -2147483648 would
// negate a wider literal.
constexpr std::int32_t kMin = -2147483647 - 1;

// Appends circles from x = from up to, but not including, to. They differ in x alone, so x tells
// which figure a text lists.
void Kreise(Figurenliste& liste, int from, int to) {
  for (int x = from; x < to; ++x) liste.append(std::make_unique<Kreis>(x, 0, 1));
}

const BeschreibungCase kBeschreibungen[] = {
    {"Empty", [](Figurenliste&) {}, "leer"},
    {"OneFigureIsSingular", [](Figurenliste& l) { l.append(std::make_unique<Kreis>(10, 20, 100)); },
     "1 Figur: Kreis x 10, y 20, Breite 100"},
    {"TwoInDrawingOrder",
     [](Figurenliste& l) {
       l.append(std::make_unique<Kreis>(10, 20, 100));
       l.append(std::make_unique<Rechteck>(150, 40, 180, 90));
     },
     "2 Figuren: Kreis x 10, y 20, Breite 100; Rechteck x 150, y 40, Breite 180, Höhe 90"},
    {"EachKindWithItsNumbers",
     [](Figurenliste& l) {
       l.append(std::make_unique<Dreieck>(1, 2, 3, 4));
       l.append(std::make_unique<Quadrat>(5, 6, 7));
       l.append(std::make_unique<Rechteck>(8, 9, 10, 11));
       l.append(std::make_unique<Kreis>(12, 13, 14));
     },
     "4 Figuren: Dreieck x 1, y 2, Breite 3, Höhe 4; Quadrat x 5, y 6, Breite 7; "
     "Rechteck x 8, y 9, Breite 10, Höhe 11; Kreis x 12, y 13, Breite 14"},
    {"ExtremeNumbersInDecimal", [](Figurenliste& l) { l.append(std::make_unique<Dreieck>(kMin, kMax, 0, -1)); },
     "1 Figur: Dreieck x -2147483648, y 2147483647, Breite 0, Höhe -1"},
    {"TwentyAreAllListed",
     [](Figurenliste& l) {
       l.append(std::make_unique<Quadrat>(-1, -2, 3));
       // The square and the circles at x 1 to 19 make exactly twenty, the longest list that is
       // still given in full.
       Kreise(l, 1, 20);
     },
     "20 Figuren: Quadrat x -1, y -2, Breite 3; Kreis x 1, y 0, Breite 1; Kreis x 2, y 0, Breite 1; "
     "Kreis x 3, y 0, Breite 1; Kreis x 4, y 0, Breite 1; Kreis x 5, y 0, Breite 1; Kreis x 6, y 0, Breite 1; "
     "Kreis x 7, y 0, Breite 1; Kreis x 8, y 0, Breite 1; Kreis x 9, y 0, Breite 1; Kreis x 10, y 0, Breite 1; "
     "Kreis x 11, y 0, Breite 1; Kreis x 12, y 0, Breite 1; Kreis x 13, y 0, Breite 1; Kreis x 14, y 0, Breite 1; "
     "Kreis x 15, y 0, Breite 1; Kreis x 16, y 0, Breite 1; Kreis x 17, y 0, Breite 1; Kreis x 18, y 0, Breite 1; "
     "Kreis x 19, y 0, Breite 1"},
    // The oldest one drops out; the count still says how many there are.
    {"BeyondTwentyTheNewestTwenty",
     [](Figurenliste& l) {
       l.append(std::make_unique<Quadrat>(-1, -2, 3));
       Kreise(l, 1, 21);
     },
     "21 Figuren, die letzten 20: Kreis x 1, y 0, Breite 1; Kreis x 2, y 0, Breite 1; Kreis x 3, y 0, Breite 1; "
     "Kreis x 4, y 0, Breite 1; Kreis x 5, y 0, Breite 1; Kreis x 6, y 0, Breite 1; Kreis x 7, y 0, Breite 1; "
     "Kreis x 8, y 0, Breite 1; Kreis x 9, y 0, Breite 1; Kreis x 10, y 0, Breite 1; Kreis x 11, y 0, Breite 1; "
     "Kreis x 12, y 0, Breite 1; Kreis x 13, y 0, Breite 1; Kreis x 14, y 0, Breite 1; Kreis x 15, y 0, Breite 1; "
     "Kreis x 16, y 0, Breite 1; Kreis x 17, y 0, Breite 1; Kreis x 18, y 0, Breite 1; Kreis x 19, y 0, Breite 1; "
     "Kreis x 20, y 0, Breite 1"},
    // Only what is shown: the figures a clear set aside are not on the surface.
    {"ClearedIsEmpty",
     [](Figurenliste& l) {
       Kreise(l, 0, 3);
       l.clear();
     },
     "leer"},
    {"RestoredIsAsBefore",
     [](Figurenliste& l) {
       l.append(std::make_unique<Rechteck>(1, 2, 3, 4));
       l.clear();
       // The callback receives the restored figures for redrawing; the text depends on the list
       // alone, so nothing is drawn here.
       l.restore([](Formling&) {});
     },
     "1 Figur: Rechteck x 1, y 2, Breite 3, Höhe 4"},
    {"DrawnAfterAClearAloneAreShown",
     [](Figurenliste& l) {
       Kreise(l, 0, 3);
       l.clear();
       l.append(std::make_unique<Quadrat>(7, 8, 9));
     },
     "1 Figur: Quadrat x 7, y 8, Breite 9"},
};

class BeschreibungTest : public ::testing::TestWithParam<BeschreibungCase> {};

TEST_P(BeschreibungTest, CountAndFigures) {
  Figurenliste liste;
  GetParam().zeichne(liste);
  EXPECT_EQ(liste.beschreibung(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, BeschreibungTest, ::testing::ValuesIn(kBeschreibungen), RowName<BeschreibungCase>);

// Each request costs the same however long the drawing grows.
TEST(BeschreibungBoundTest, AThousandFiguresAreDescribedAsLongAsTwenty) {
  Figurenliste zwanzig;
  Kreise(zwanzig, 0, 20);
  Figurenliste tausend;
  // x runs from -980 to 19, which makes 1000 circles whose last twenty, x 0 to 19, equal the short
  // list.
  Kreise(tausend, -980, 20);
  const std::string kurz = zwanzig.beschreibung();
  const std::string lang = tausend.beschreibung();
  // Cutting "20 Figuren" off the short text leaves ": Kreis x 0, ...", which must follow the
  // longer heading unchanged.
  EXPECT_EQ(lang, "1000 Figuren, die letzten 20" + kurz.substr(std::string("20 Figuren").size()));
}

}  // namespace

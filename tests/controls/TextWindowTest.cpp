// The part of a long text that a field's control holds: where it lies
// around the caret, that it never splits a character, that edits of the
// part reach the whole text, and when the text goes back into the control.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "TextWindow.h"

namespace {

constexpr std::size_t kWhole = 16384;
constexpr std::size_t kPart = TextWindow::kPart;

// Units 0, 1, 2, ... as digits, so that a part shows where it came from.
std::u16string Counting(std::size_t length) {
  std::u16string text(length, u'0');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char16_t>(u'0' + i % 10);
  return text;
}

struct PartCase {
  const char* name;
  std::size_t length;
  std::size_t caret;
  std::size_t surrogateAt;  // a pair's first unit there, or npos
  std::size_t start;
  std::size_t shown;
};

void PrintTo(const PartCase& row, std::ostream* os) { *os << row.name; }

class PartAround : public testing::TestWithParam<PartCase> {};

TEST_P(PartAround, InWholeCharacters) {
  const PartCase& row = GetParam();
  std::u16string text = Counting(row.length);
  if (row.surrogateAt != std::u16string::npos) {
    text[row.surrogateAt] = 0xD83D;
    text[row.surrogateAt + 1] = 0xDE00;
  }
  TextWindow window(kWhole);
  ASSERT_TRUE(window.Set(text));
  const std::u16string part = window.PartAround(row.caret);
  EXPECT_EQ(window.start(), row.start);
  EXPECT_EQ(window.shown(), row.shown);
  EXPECT_EQ(part, text.substr(row.start, row.shown)) << "the part is the whole text's from its start";
  EXPECT_EQ(window.InPart(row.caret), row.caret - row.start);
}

constexpr std::size_t kNo = std::u16string::npos;
constexpr std::size_t kMiddle = 30000;

INSTANTIATE_TEST_SUITE_P(
    Caret, PartAround,
    testing::Values(PartCase{"AtTheStart", 40000, 0, kNo, 0, kPart},
                    PartCase{"InTheFirstHalfPart", 40000, kPart / 2 - 1, kNo, 0, kPart},
                    PartCase{"InTheMiddle", 40000, kMiddle, kNo, kMiddle - kPart / 2, kPart},
                    PartCase{"AtTheEnd", 40000, 40000, kNo, 40000 - kPart, kPart},
                    // The part's first unit would be a pair's second: it starts a unit earlier.
                    PartCase{"StartInsideAPair", 40000, kMiddle, kMiddle - kPart / 2 - 1, kMiddle - kPart / 2 - 1,
                             kPart},
                    // Its last unit would be a pair's first: it ends a unit later.
                    PartCase{"EndInsideAPair", 40000, kMiddle, kMiddle + kPart / 2 - 1, kMiddle - kPart / 2,
                             kPart + 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TextWindowTest, ATextIsHeldHereOnlyBeyondWhatTheControlHolds) {
  TextWindow window(kWhole);
  EXPECT_FALSE(window.Set(Counting(kWhole)));
  EXPECT_FALSE(window.windowed());
  EXPECT_TRUE(window.full().empty()) << "nothing is kept that the control holds";
  EXPECT_TRUE(window.Set(Counting(kWhole + 1)));
  EXPECT_TRUE(window.windowed());
  EXPECT_EQ(window.full(), Counting(kWhole + 1));
}

// Typing at the limit does not move the text in and out at every key.
TEST(TextWindowTest, BackIntoTheControlOnlyAtHalfTheLimit) {
  TextWindow window(kWhole);
  EXPECT_TRUE(window.ShouldWindow(kWhole + 1));
  EXPECT_FALSE(window.ShouldWindow(kWhole));
  window.Take(Counting(kWhole + 1));
  EXPECT_FALSE(window.ShouldWindow(kWhole + 1)) << "already held here";
  window.Replace(0, kWhole / 2, {});
  EXPECT_EQ(window.full().size(), kWhole / 2 + 1);
  EXPECT_FALSE(window.ShouldHoldWhole()) << "below the limit, above its half";
  window.Replace(0, 1, {});
  EXPECT_TRUE(window.ShouldHoldWhole());
  EXPECT_EQ(window.Release(), Counting(kWhole + 1).substr(kWhole / 2 + 1));
  EXPECT_FALSE(window.windowed());
}

TEST(TextWindowTest, AnEditOfThePartReplacesOnlyThePart) {
  TextWindow window(kWhole);
  const std::u16string text = Counting(40000);
  window.Set(text);
  const std::u16string part = window.PartAround(kMiddle);
  EXPECT_TRUE(window.Shows(part));
  const std::u16string edited = u"ab" + part;
  EXPECT_FALSE(window.Shows(edited));
  window.PartEdited(edited);
  EXPECT_EQ(window.full(), text.substr(0, window.start()) + edited + text.substr(window.start() + kPart));
  EXPECT_EQ(window.shown(), kPart + 2);
  EXPECT_TRUE(window.Shows(edited));
}

// With the whole text selected, a key replaces all of it, not just the part.
TEST(TextWindowTest, AnEditWithAllSelectedReplacesTheWholeText) {
  TextWindow window(kWhole);
  window.Set(Counting(40000));
  window.PartAround(kMiddle);
  window.setAll(true);
  window.PartEdited(u"9");
  EXPECT_EQ(window.full(), u"9");
  EXPECT_EQ(window.start(), 0U);
  EXPECT_FALSE(window.all()) << "after the edit only its result is there";
}

TEST(TextWindowTest, ThePartMovesOnlyAtAnEndWithTextBeyond) {
  TextWindow window(kWhole);
  window.Set(Counting(40000));
  window.PartAround(0);
  EXPECT_FALSE(window.AtEdge(0)) << "nothing before the text's start";
  EXPECT_TRUE(window.AtEdge(kPart));
  EXPECT_FALSE(window.AtEdge(kPart - 1));
  window.PartAround(kMiddle);
  EXPECT_TRUE(window.AtEdge(0));
  EXPECT_TRUE(window.AtEdge(kPart));
  window.PartAround(40000);
  EXPECT_FALSE(window.AtEdge(kPart)) << "nothing after the text's end";
  EXPECT_TRUE(window.AtEdge(0));
}

}  // namespace

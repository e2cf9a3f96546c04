// The operations' parse, a byte at a time: the words of each operation, the
// range of a 64-bit number as std::from_chars reads it, and which fault a
// line is told first.
#include "RasterScript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TestNames.h"

namespace {

// One line with what must come of it. GoogleTest finds the friend PrintTo by argument-dependent
// lookup and so names the row in its messages instead of dumping its bytes.
struct ParseRow {
  const char* name;
  std::string line;
  RasterOperation expected;  // code 0: the line is wrong
  const char* error;         // the reason, if it is
  friend void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.name; }
};

// Covers a line without any word as well as a first word longer than one byte: "LL 1 2" ends here,
// while the single byte in "X 1 2" is an unknown operation.
const char* const kNoOperation = "expected an operation";
const char* const kUnknown = "unknown operation";
// One text for a wrong count of numbers and for a number that is malformed or out of range.
const char* const kLine = "expected L x y with decimal 64-bit integers";
// Concerns numbers that were read well: "S 65537 1" gets this, but "S 1 1 1" is told its word
// count.
const char* const kSides = "surface sides must lie in 0 .. 65536";

class Parse : public ::testing::TestWithParam<ParseRow> {};

TEST_P(Parse, GivesTheOperationOrTheFirstFault) {
  const ParseRow& row = GetParam();
  RasterOperation operation;
  std::string error;
  const bool parsed = ParseRasterOperation(row.line, operation, error);
  // Rows that give {} for the operation have code 0, which selects the comparison of the reason.
  if (row.expected.code == 0) {
    EXPECT_FALSE(parsed) << RasterOperationText(operation);
    EXPECT_EQ(error, row.error);
  } else {
    // Stops here on a refusal, since the operation would then mean nothing; the reason is printed.
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(operation, row.expected);
  }
}

// The limits come in pairs: 9223372036854775807 is read and one more is refused, likewise
// -9223372036854775808 and one less. Leading zeros show that the value decides, not the count of
// digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, Parse,
    ::testing::Values(
        ParseRow{"line", "L 10 -20", {'L', {10, -20}}, ""},
        ParseRow{"blanks_around_and_between", "\t L\t 3  4 \t", {'L', {3, 4}}, ""},
        ParseRow{"ellipse", "E 1 2 3 4", {'E', {1, 2, 3, 4}}, ""}, ParseRow{"print", "P", {'P', {}}, ""},
        ParseRow{"surface_at_its_limit", "S 65536 0", {'S', {65536, 0}}, ""},
        ParseRow{"largest", "L 9223372036854775807 0", {'L', {INT64_MAX, 0}}, ""},
        ParseRow{"smallest", "L -9223372036854775808 0", {'L', {INT64_MIN, 0}}, ""},
        ParseRow{"leading_zeros", "L 000000000000000000000000000042 -0007", {'L', {42, -7}}, ""},
        ParseRow{"minus_zero", "L -0 0", {'L', {0, 0}}, ""}, ParseRow{"empty", "", {}, kNoOperation},
        ParseRow{"blanks", " \t ", {}, kNoOperation}, ParseRow{"word_for_a_letter", "LL 1 2", {}, kNoOperation},
        ParseRow{"letter_unknown", "X 1 2", {}, kUnknown}, ParseRow{"number_for_a_letter", "1 1 1 1", {}, kUnknown},
        ParseRow{"byte_order_mark", "\xEF\xBB\xBFS 1 1", {}, kNoOperation},
        ParseRow{"one_number_short", "L 3", {}, kLine}, ParseRow{"one_number_more", "L 1 2 3", {}, kLine},
        ParseRow{"print_with_a_number", "P 1", {}, "expected P with decimal 64-bit integers"},
        ParseRow{"above_the_largest", "L 9223372036854775808 0", {}, kLine},
        ParseRow{"below_the_smallest", "L -9223372036854775809 0", {}, kLine},
        ParseRow{"far_above", "L 99999999999999999999999 0", {}, kLine}, ParseRow{"plus_sign", "L +1 0", {}, kLine},
        ParseRow{"minus_alone", "L - 0", {}, kLine}, ParseRow{"two_minus", "L --1 0", {}, kLine},
        ParseRow{"minus_inside", "L 1-1 0", {}, kLine}, ParseRow{"hexadecimal", "L 0x10 0", {}, kLine},
        ParseRow{"carriage_return_inside", "L 1\r 0", {}, kLine},
        ParseRow{"surface_above_its_limit", "S 65537 1", {}, kSides},
        ParseRow{"surface_negative", "S 1 -1", {}, kSides},
        ParseRow{"surface_word_too_many", "S 1 1 1", {}, "expected S width height with decimal 64-bit integers"}),
    RowName<ParseRow>);

// A line ends the reader's state: the next line is read afresh.
TEST(ParseReader, StartsEachLineAfresh) {
  // One reader serves both lines, so a number or fault left over from the first would spoil the
  // second.
  RasterOperationReader reader;
  RasterOperation operation;
  std::string error;
  // The std::string keeps the literal's terminating zero byte out of the loop. The third number
  // makes Finish fail.
  for (const char c : std::string("L 1 2 3")) reader.Add(c);
  EXPECT_FALSE(reader.Finish(operation, error));
  for (const char c : std::string("M 4 5")) reader.Add(c);
  ASSERT_TRUE(reader.Finish(operation, error)) << error;
  EXPECT_EQ(operation, (RasterOperation{'M', {4, 5}}));
}

}  // namespace

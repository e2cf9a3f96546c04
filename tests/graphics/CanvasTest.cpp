/*
 * Tests what a canvas draws, where its pen ends up and which rows it reports through OnChange. The
 * pen and row tests replay short scripts of operations on a bitmap; an S operation makes a new
 * surface, so handlers are attached after it. Reported rows are compared with written values and,
 * for the cases loaded from files, with the rows found changed on a second bitmap. The remaining
 * tests check colours against a reference image and fills whose corners lie at the ends of the
 * 64-bit range.
 */
#include "TCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "BitmapCompare.h"
#include "Image.h"
#include "RasterCases.h"
#include "RasterScript.h"
#include "ReferenceImage.h"
#include "TBitmap.h"
#include "TestNames.h"

namespace {

struct PenRow {
  const char* name;
  std::vector<std::string> operations;
  TPoint expected;
  friend void PrintTo(const PenRow& row, std::ostream* os) { *os << row.name; }
};

class PenPosition : public ::testing::TestWithParam<PenRow> {};

TEST_P(PenPosition, FollowsMoveAndLineOnly) {
  std::vector<std::string> operations{"S 20 10"};
  operations.insert(operations.end(), GetParam().operations.begin(), GetParam().operations.end());
  const auto bitmap = ReplayOperations(operations);
  EXPECT_EQ(bitmap->Canvas().PenPos(), GetParam().expected);
}

// The pen keeps the coordinates it was given, unclipped, even at the ends of the 64-bit range, and
// moves to a line's end although that pixel is not drawn.
INSTANTIATE_TEST_SUITE_P(
    Operations, PenPosition,
    ::testing::Values(PenRow{"start", {}, {0, 0}}, PenRow{"move", {"M 7 -3"}, {7, -3}},
                      PenRow{"line", {"M 1 1", "L 9 4"}, {9, 4}}, PenRow{"line_to_itself", {"M 3 3", "L 3 3"}, {3, 3}},
                      PenRow{"polyline", {"L 5 5", "L -7 2", "L 100 -100"}, {100, -100}},
                      PenRow{"ellipse_keeps", {"M 2 3", "E 0 0 15 9"}, {2, 3}},
                      PenRow{"fill_keeps", {"M 2 3", "F 0 0 15 9"}, {2, 3}},
                      PenRow{"far", {"M -1000000000000 5", "L 1000000000000 7"}, {1000000000000, 7}},
                      PenRow{
                          "extremes",
                          {"M -9223372036854775808 9223372036854775807", "L 9223372036854775807 -9223372036854775808"},
                          {INT64_MAX, INT64_MIN}}),
    RowName<PenRow>);

// What OnChange reports after the last operation, on a 20 x 10 surface:
// the rows it set pixels in, clipped to the surface, none when nothing of it
// is visible.
struct RowsRow {
  const char* name;
  std::vector<std::string> operations;
  TRows expected;
  friend void PrintTo(const RowsRow& row, std::ostream* os) { *os << row.name; }
};

class Rows : public ::testing::TestWithParam<RowsRow> {};

TEST_P(Rows, OfTheLastOperation) {
  std::unique_ptr<TBitmap> bitmap = std::make_unique<TBitmap>(20, 10);
  std::vector<TRows> reported;
  // An empty range can be written with different bounds; turning each into TRows{} lets them
  // compare equal.
  bitmap->Canvas().OnChange = [&](const TRows& rows) { reported.push_back(rows.Empty() ? TRows{} : rows); };
  int drawing = 0;
  for (const std::string& line : GetParam().operations) {
    RasterOperation operation;
    std::string error;
    ASSERT_TRUE(ParseRasterOperation(line, operation, error) && ApplyRasterOperation(operation, bitmap, error))
        << line << ": " << error;
    // A move draws nothing and reports nothing, so it is not counted.
    drawing += operation.code != 'M';
  }
  // Once after every operation that may draw, also when it drew nothing.
  ASSERT_EQ(reported.size(), static_cast<std::size_t>(drawing));
  EXPECT_EQ(reported.back(), GetParam().expected)
      << RowsText(reported.back()) << " instead of " << RowsText(GetParam().expected);
}

// Rows run from the first to one past the last. Upwards from (5, 8) to (5, 1) the pixels are in
// rows 8 down to 2, since the end is left out, which gives {2, 9}. The flat line from (-10, 0) to
// (10, 4) falls 4 rows in 20 columns: it enters the surface at x = 0 in row 2, and its last pixel,
// x = 9, is at 3.8, so in row 4, giving {2, 5}.
INSTANTIATE_TEST_SUITE_P(
    Canvas, Rows,
    ::testing::Values(
        RowsRow{"horizontal_line", {"M 0 4", "L 20 4"}, {4, 5}},
        RowsRow{"vertical_line_without_its_end", {"M 5 1", "L 5 8"}, {1, 8}},
        RowsRow{"vertical_line_upwards", {"M 5 8", "L 5 1"}, {2, 9}},
        RowsRow{"flat_line_clipped_at_the_left", {"M -10 0", "L 10 4"}, {2, 5}},
        RowsRow{"flat_line_downwards_to_the_left", {"M 19 9", "L 0 0"}, {0, 10}},
        RowsRow{"steep_line_clipped_at_the_left", {"M -5 0", "L 5 10"}, {5, 10}},
        RowsRow{"line_clipped_at_the_top", {"M 3 -5", "L 3 4"}, {0, 4}},
        RowsRow{"line_clipped_at_the_bottom", {"M 3 5", "L 3 40"}, {5, 10}},
        RowsRow{"far_line_through_one_row", {"M -1000000000000 6", "L 1000000000000 6"}, {6, 7}},
        RowsRow{"line_beside_the_surface", {"M -10 0", "L -1 9"}, {}},
        RowsRow{"line_to_itself", {"M 3 3", "L 3 3"}, {}}, RowsRow{"ellipse_inside", {"E 2 1 12 9"}, {1, 9}},
        RowsRow{"ellipse_clipped_at_top_and_bottom", {"E 2 -5 12 30"}, {0, 10}},
        RowsRow{"ellipse_reversed_corners", {"E 12 9 2 1"}, {1, 9}},
        RowsRow{"thin_ellipse_as_solid_pen", {"E 3 2 5 8"}, {2, 8}},
        RowsRow{"ellipse_above_the_surface", {"E 2 -9 12 0"}, {}}, RowsRow{"ellipse_without_height", {"E 3 3 9 3"}, {}},
        // Only the two middle rows of its right end reach the surface.
        RowsRow{"ellipse_whose_end_shows_at_the_left", {"E -96 0 2 10"}, {4, 6}},
        RowsRow{"rectangle_of_four_lines", {"M 2 2", "L 9 2", "L 9 7", "L 2 7", "L 2 2"}, {3, 8}},
        RowsRow{"clear", {"F 0 0 20 10"}, {0, 10}}, RowsRow{"fill_clipped_at_the_top", {"F 5 -3 8 2"}, {0, 2}},
        RowsRow{"fill_reversed_corners", {"F 8 7 5 3"}, {3, 7}}, RowsRow{"fill_without_width", {"F 5 3 5 7"}, {}},
        RowsRow{"fill_beside_the_surface", {"F -9 2 0 5"}, {}},
        RowsRow{"fill_of_the_whole_range",
                {"F -9223372036854775808 -9223372036854775808 9223372036854775807 "
                 "9223372036854775807"},
                {0, 10}}),
    RowName<RowsRow>);

// Every drawing call of every reference case, drawn once more alone on a
// copy filled with a colour that neither pen nor brush has: what the canvas
// reports is exactly the rows that copy no longer has that colour in. One
// test a file of cases, each case on its own surface.
std::string RowFaults(const RasterCase& c) {
  // A case that failed to load is reported as its own fault; an empty string at the end means that
  // all reports matched.
  if (!c.error.empty()) return c.error;
  constexpr TColor kUntouched = 0x123456;
  std::unique_ptr<TBitmap> bitmap;
  std::unique_ptr<TBitmap> alone;
  TRows expected;
  std::string faults;
  int calls = 0;
  // Works out expected for one call. It takes the pen position and colours from the canvas, so
  // OnCall has to run before the call moves the pen, and before OnChange compares.
  const auto drawAlone = [&](const TCanvasCall& call) {
    if (call.kind == TCanvasCall::Kind::MoveTo) return;
    // Wipes the previous call, so that only this one's pixels differ from kUntouched.
    for (int y = 0; y < alone->Height(); ++y) std::fill_n(alone->ScanLine(y), alone->Width(), kUntouched);
    TCanvas& canvas = bitmap->Canvas();
    TCanvas& copy = alone->Canvas();
    copy.MoveTo(canvas.PenPos().X, canvas.PenPos().Y);
    copy.Pen().Color = canvas.Pen().Color;
    copy.Brush().Color = canvas.Brush().Color;
    std::string error;
    if (!ApplyRasterOperation(CallOf(call), alone, error)) faults += " " + error;
    expected = Image(*alone).RowsNotOf(kUntouched);
  };
  const auto compare = [&](const TRows& rows) {
    ++calls;
    const TRows got = rows.Empty() ? TRows{} : rows;
    if (got != expected) {
      faults += " call " + std::to_string(calls) + ": " + RowsText(got) + " instead of " + RowsText(expected) + ";";
    }
  };
  for (const std::string& line : c.operations) {
    RasterOperation operation;
    std::string error;
    if (!ParseRasterOperation(line, operation, error) || !ApplyRasterOperation(operation, bitmap, error)) {
      // The + binds tighter than +=, so the error is appended to the temporary string, not to
      // line.
      return line + ": " += error;
    }
    // S replaces the bitmap and with it the canvas, so the handlers are set again and the copy
    // gets the new size.
    if (operation.code != 'S') continue;
    alone = std::make_unique<TBitmap>(bitmap->Width(), bitmap->Height());
    bitmap->Canvas().OnCall = drawAlone;
    bitmap->Canvas().OnChange = compare;
  }
  // Without this a script that never draws would pass unchecked.
  if (calls == 0) return "no drawing call";
  return faults;
}

struct CasesFile {
  // Becomes part of the test's name, where GoogleTest allows letters, digits and underscores; so
  // lines-far.txt is named lines_far.
  const char* name;
  const char* file;
  friend void PrintTo(const CasesFile& row, std::ostream* os) { *os << row.file; }
};

class ReferenceRows : public ::testing::TestWithParam<CasesFile> {};

TEST_P(ReferenceRows, AreExactlyTheRowsEachCallSetPixelsIn) {
  const std::vector<RasterCase> cases = LoadRasterCases(GetParam().file);
  int failed = 0;
  for (const RasterCase& c : cases) {
    const std::string faults = RowFaults(c);
    // Every faulty case is counted but the first ten alone are printed: with 25, ten messages
    // appear and failed is 25.
    if (!faults.empty() && ++failed <= 10)
      ADD_FAILURE() << c.file << ":" << c.line << " case '" << c.name << "':" << faults;
  }
  EXPECT_EQ(failed, 0) << "of " << cases.size() << " cases";
}

INSTANTIATE_TEST_SUITE_P(Canvas, ReferenceRows,
                         ::testing::Values(CasesFile{"lines", "lines.txt"}, CasesFile{"lines_far", "lines-far.txt"},
                                           CasesFile{"ellipses", "ellipses.txt"}, CasesFile{"scenes", "scenes.txt"}),
                         RowName<CasesFile>);

TEST(Canvas, WorksWithoutOnChange) {
  TBitmap bitmap(5, 5);
  bitmap.Canvas().LineTo(4, 4);
  bitmap.Canvas().Ellipse(0, 0, 5, 5);
  bitmap.Canvas().FillRect(TRect{1, 1, 2, 2});
  // The line crossed this pixel; it is white again because the fill, run last, covers exactly (1,
  // 1).
  EXPECT_EQ(bitmap.Pixel(1, 1), clWhite);
}

// Lines and outlines take the pen's colour, ellipse interiors and filled
// rectangles the brush's, each the colour current when the operation runs.
TEST(Canvas, UsesThePenAndBrushColoursOfTheMoment) {
  constexpr TColor kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;
  TBitmap bitmap(40, 30);
  ReferenceImage reference(0, 0, 40, 30);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().Color = kGrey;
  canvas.FillRect(TRect{0, 0, 40, 30});
  reference.FillRect(0, 0, 40, 30, kGrey);
  canvas.Pen().Color = kRed;
  canvas.Brush().Color = kGreen;
  canvas.Ellipse(2, 3, 30, 25);
  reference.Ellipse(2, 3, 30, 25, kRed, kGreen);
  canvas.Pen().Color = kBlue;
  canvas.MoveTo(0, 29);
  canvas.LineTo(39, 0);
  reference.Line(0, 29, 39, 0, kBlue);
  canvas.FillRect(TRect{35, 25, 38, 28});
  reference.FillRect(35, 25, 38, 28, kGreen);
  EXPECT_TRUE(BitmapsEqual(*reference.Bitmap(), bitmap));
  // The picture holds every colour, so the comparison above saw them all.
  int seen[4] = {};
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const TColor c = bitmap.Pixel(x, y);
      seen[0] += c == kRed;
      seen[1] += c == kGreen;
      seen[2] += c == kBlue;
      seen[3] += c == kGrey;
    }
  }
  EXPECT_GT(seen[0], 20);
  EXPECT_GT(seen[1], 100);
  // From x = 0 to 38 the line has one pixel a column, 39 in all, the end at x = 39 being left out.
  EXPECT_GE(seen[2], 38);
  EXPECT_GT(seen[3], 100);
  EXPECT_EQ(bitmap.Pixel(36, 26), kGreen);
  // Column 2 is the ellipse's leftmost, and row 14 is half way between 3 and 25.
  EXPECT_EQ(bitmap.Pixel(2, 14), kRed);
  // The centre of the ellipse; the blue line is at about row 17 in this column and misses it.
  EXPECT_EQ(bitmap.Pixel(16, 14), kGreen);
}

}  // namespace

// Rectangles at the ends of the coordinate range: empty ones paint nothing,
// and nothing on the way overflows (the fuzzer found a fill at INT64_MIN
// that painted a whole row).
struct FarFill {
  const char* name;
  TRect rect;
  std::vector<std::string> expected;
};

void PrintTo(const FarFill& row, std::ostream* os) { *os << row.name; }

class FarFillRect : public ::testing::TestWithParam<FarFill> {};

TEST_P(FarFillRect, FillsExactlyItsClippedRectangle) {
  TBitmap bitmap(4, 3);
  // Black shows as # in the expected rows and the untouched white as a dot.
  bitmap.Canvas().Brush().Color = clBlack;
  bitmap.Canvas().FillRect(GetParam().rect);
  EXPECT_TRUE(BitmapsEqual(*BitmapFromRows(GetParam().expected), bitmap));
}

// The width of the whole range does not fit in a signed 64-bit integer, so a plain subtraction of
// the corners would overflow. ReversedWholeRange has both pairs of corners swapped: the columns
// cover the surface, and rows 1 up to 2 leave just the middle row. FromMinimumToOne reaches the
// surface in column 0 and row 0 only, one pixel.
INSTANTIATE_TEST_SUITE_P(
    Canvas, FarFillRect,
    ::testing::Values(FarFill{"EmptyAtMinimum", {INT64_MIN, 1, INT64_MIN, 2}, {"....", "....", "...."}},
                      FarFill{"EmptyAtMaximum", {INT64_MAX, 1, INT64_MAX, 2}, {"....", "....", "...."}},
                      FarFill{"EmptyRowsAtMinimum", {0, INT64_MIN, 4, INT64_MIN}, {"....", "....", "...."}},
                      FarFill{"WholeRange", {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX}, {"####", "####", "####"}},
                      FarFill{"ReversedWholeRange", {INT64_MAX, 2, INT64_MIN, 1}, {"....", "####", "...."}},
                      FarFill{"FromMinimumToOne", {INT64_MIN, 0, 1, 1}, {"#...", "....", "...."}}),
    [](const auto& row) { return std::string(row.param.name); });

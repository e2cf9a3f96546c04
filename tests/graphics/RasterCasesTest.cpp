// Replays every case of the reference files in data/ and compares the bitmap
// pixel for pixel.
#include <gtest/gtest.h>

#include <exception>

#include "BitmapCompare.h"
#include "RasterCases.h"

namespace {

class ReferenceCase : public ::testing::TestWithParam<RasterCase> {};

TEST_P(ReferenceCase, Draws) {
  const RasterCase& c = GetParam();
  // Checked first because a case that stands for an unreadable file has no operations, and
  // replaying it would hide the real message.
  ASSERT_TRUE(c.error.empty()) << c.error;
  try {
    const auto actual = ReplayOperations(c.operations);
    // The drawn bitmap sets the size, so expected rows of another size throw or compare unequal.
    const auto expected = ExpectedBitmap(c, actual->Width(), actual->Height());
    EXPECT_TRUE(BitmapsEqual(*expected, *actual)) << c.file << ":" << c.line << " case '" << c.name << "'";
  } catch (const std::exception& e) {
    FAIL() << c.file << ":" << c.line << " case '" << c.name << "': " << e.what();
  }
}

std::string CaseName(const ::testing::TestParamInfo<RasterCase>& info) { return info.param.testName; }

// The files are loaded while GoogleTest registers the tests, before one runs. Each file has its
// own prefix, so test names need to differ only within a file.
INSTANTIATE_TEST_SUITE_P(Lines, ReferenceCase, ::testing::ValuesIn(LoadRasterCases("lines.txt")), CaseName);
INSTANTIATE_TEST_SUITE_P(LinesFar, ReferenceCase, ::testing::ValuesIn(LoadRasterCases("lines-far.txt")), CaseName);
INSTANTIATE_TEST_SUITE_P(Ellipses, ReferenceCase, ::testing::ValuesIn(LoadRasterCases("ellipses.txt")), CaseName);
INSTANTIATE_TEST_SUITE_P(Scenes, ReferenceCase, ::testing::ValuesIn(LoadRasterCases("scenes.txt")), CaseName);

}  // namespace

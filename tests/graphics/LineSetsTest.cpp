// The pixels of fixed line sets, as hashes recorded from the line code before
// it was made faster: any change to which pixels a line sets shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "LineSets.h"

namespace {

TEST(LineSets, DrawTheRecordedPixels) {
  const std::map<std::string, std::uint64_t> recorded{
      {"mixed lines", 0xbac67afd507dce57u},      {"near chords", 0x4ce359fe2e42c7b3u},
      {"far lines 1e6", 0x4ce359fe2e42c7b3u},    {"far lines 1e9", 0x4ce359fe2e42c7b3u},
      {"far lines 1e12", 0x4ce359fe2e42c7b3u},   {"40000 long lines", 0x84e4946982fab0a3u},
      {"10000 rectangles", 0x8e92335aee1467aeu}, {"int64 extremes", 0x5496d08cd47aa4fdu},
  };
  int checked = 0;
  for (const LineSet& set : LineSets()) {
    ASSERT_EQ(recorded.count(set.name), 1u) << set.name;
    EXPECT_EQ(LineSetHash(set), recorded.at(set.name)) << set.name;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(recorded.size()));
}

}  // namespace

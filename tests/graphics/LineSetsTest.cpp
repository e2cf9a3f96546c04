// The pixels of fixed line sets as recorded hashes: many thousands of lines
// on one bitmap, so that a change to which pixels any line sets (a rounding,
// a tie, a clipped end, an overflow far out) shows here, however rare the
// lines it touches. The same hashes come out of ReferenceImage's plain walk,
// so that they stand for the rule and not just for what the canvas once drew.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "LineSets.h"

namespace {

const std::map<std::string, std::uint64_t>& Recorded() {
  static const std::map<std::string, std::uint64_t> recorded{
      {"mixed lines", 0xff89783b1e465ff4u},      {"near chords", 0xe2f8a63020aa2701u},
      {"far lines 1e6", 0xe2f8a63020aa2701u},    {"far lines 1e9", 0xe2f8a63020aa2701u},
      {"far lines 1e12", 0xe2f8a63020aa2701u},   {"40000 long lines", 0x84e4946982fab0a3u},
      {"10000 rectangles", 0x8e92335aee1467aeu}, {"int64 extremes", 0x5496d08cd47aa4fdu},
  };
  return recorded;
}

template <class Hash>
void ExpectTheRecordedHashes(Hash hash) {
  int checked = 0;
  for (const LineSet& set : LineSets()) {
    ASSERT_EQ(Recorded().count(set.name), 1u) << set.name;
    EXPECT_EQ(hash(set), Recorded().at(set.name)) << set.name;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(Recorded().size()));
}

TEST(LineSets, TheCanvasDrawsTheRecordedPixels) { ExpectTheRecordedHashes(LineSetHash); }

TEST(LineSets, TheReferenceDrawsTheRecordedPixels) { ExpectTheRecordedHashes(ReferenceLineSetHash); }

}  // namespace

// The quadrant walk found row by row against Zingl's loop run step by step,
// the step conditions in their three arithmetics against each other, and the wide
// integer and the 64 x 64-bit product against a multiplication by hand.
#include "QuadrantPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Int128.h"
#include "QuadrantSteps.h"
#include "UInt320.h"
#include "ZinglWalk.h"

namespace {

using Fast = QuadrantPath<UInt128>;
using Wide = QuadrantPath<UInt320>;

struct Row {
  bool present = false;
  std::uint64_t first = 0, last = 0;
  friend bool operator==(const Row&, const Row&) = default;
};

// The columns of each row of the quadrant as the plain walk plots them.
std::vector<Row> LoopRows(std::int64_t a, std::int64_t b) {
  std::vector<Row> rows(static_cast<std::size_t>(b / 2 + 1));
  WalkQuadrant(std::uint64_t(a), std::uint64_t(b), [&](Int128 i128, Int128 j) {
    const auto i = static_cast<std::uint64_t>(i128);
    Row& row = rows.at(static_cast<std::size_t>(j));
    row = row.present ? Row{true, std::min(row.first, i), std::max(row.last, i)} : Row{true, i, i};
  });
  return rows;
}

template <class Path>
Row RowOf(const Path& path, typename Path::State& state, std::uint64_t j) {
  const auto run = path.Step(state, j);
  return run.present ? Row{true, run.first, run.last} : Row{};
}

std::string Shape(std::uint64_t a, std::uint64_t b, std::uint64_t j) {
  return "a = " + std::to_string(a) + ", b = " + std::to_string(b) + ", row " + std::to_string(j);
}

// Every shape up to 80 x 80 pixels, every row entered on its own.
TEST(QuadrantPath, EveryRowOfSmallShapesMatchesTheLoop) {
  for (std::int64_t a = 2; a <= 80; ++a) {
    for (std::int64_t b = 2; b <= 80; ++b) {
      const std::vector<Row> rows = LoopRows(a, b);
      const Fast path{std::uint64_t(a), std::uint64_t(b)};
      ASSERT_EQ(path.LastRow() + 1, rows.size());
      auto walked = Fast::Start();
      for (std::uint64_t j = 0; j < rows.size(); ++j) {
        auto entered = path.Enter(j);
        ASSERT_EQ(entered, walked) << Shape(std::uint64_t(a), std::uint64_t(b), j);
        ASSERT_EQ(RowOf(path, entered, j), rows[static_cast<std::size_t>(j)])
            << Shape(std::uint64_t(a), std::uint64_t(b), j);
        RowOf(path, walked, j);
      }
    }
  }
}

// Random shapes up to 40 000 pixels, round, flat and tall, at random rows,
// and followed from the start in one jump.
TEST(QuadrantPath, RandomRowsOfLargerShapesMatchTheLoop) {
  std::mt19937_64 random(3);
  std::uniform_int_distribution<std::int64_t> big(2, 40'000), small(2, 40);
  for (int k = 0; k < 150; ++k) {
    std::int64_t a = big(random), b = big(random);
    if (k % 3 == 1) a = small(random);
    if (k % 3 == 2) b = small(random);
    const std::vector<Row> rows = LoopRows(a, b);
    const Fast path{std::uint64_t(a), std::uint64_t(b)};
    std::uniform_int_distribution<std::uint64_t> pick(0, path.LastRow());
    for (int n = 0; n < 40; ++n) {
      const std::uint64_t j = pick(random);
      auto entered = path.Enter(j);
      auto jumped = path.Advance(Fast::Start(), 0, j);
      ASSERT_EQ(jumped, entered) << Shape(std::uint64_t(a), std::uint64_t(b), j);
      for (std::uint64_t r = j; r < std::min<std::uint64_t>(j + 3, rows.size()); ++r) {
        ASSERT_EQ(RowOf(path, entered, r), rows[static_cast<std::size_t>(r)])
            << Shape(std::uint64_t(a), std::uint64_t(b), r);
      }
    }
  }
}

// The 320-bit step conditions, with their double-precision shortcut, agree with the
// 128-bit ones wherever both hold, up to the largest size the fast path
// takes, and the 64-bit ones with both up to theirs.
TEST(QuadrantPath, WideArithmeticAgreesWithTheFastOne) {
  std::mt19937_64 random(4);
  for (int k = 0; k < 200; ++k) {
    const int bits = 2 + k % 30;
    std::uniform_int_distribution<std::uint64_t> size(2, std::uint64_t{1} << bits);
    const std::uint64_t a = k % 7 == 0 ? kMaxSize128 : size(random);
    const std::uint64_t b = k % 11 == 0 ? kMaxSize128 : size(random);
    const Fast fast(a, b);
    const Wide wide(a, b);
    const QuadrantSteps<UInt128> fastSteps(a, b);
    const QuadrantSteps<UInt320> wideSteps(a, b);
    const bool small = a <= kMaxSize64 && b <= kMaxSize64;
    const QuadrantSteps<std::uint64_t> smallSteps(small ? a : 2, small ? b : 2);
    std::uniform_int_distribution<std::uint64_t> row(0, fast.LastRow()), column(0, fast.LastColumn());
    for (int n = 0; n < 20; ++n) {
      const std::uint64_t i = column(random), j = row(random);
      ASSERT_EQ(fastSteps.StepsOut(i, j), wideSteps.StepsOut(i, j)) << Shape(a, b, j) << ", column " << i;
      ASSERT_EQ(fastSteps.StepsRight(i, j), wideSteps.StepsRight(i, j)) << Shape(a, b, j) << ", column " << i;
      if (!small) continue;
      ASSERT_EQ(smallSteps.StepsOut(i, j), fastSteps.StepsOut(i, j)) << Shape(a, b, j) << ", column " << i;
      ASSERT_EQ(smallSteps.StepsRight(i, j), fastSteps.StepsRight(i, j)) << Shape(a, b, j) << ", column " << i;
    }
    for (int n = 0; n < 5; ++n) {
      const std::uint64_t j = row(random);
      auto f = fast.Enter(j);
      auto w = wide.Enter(j);
      for (std::uint64_t r = j; r <= std::min(j + 2, fast.LastRow()); ++r) {
        ASSERT_EQ(static_cast<int>(f.phase), static_cast<int>(w.phase)) << Shape(a, b, r);
        const auto fr = fast.Step(f, r);
        const auto wr = wide.Step(w, r);
        ASSERT_EQ((Row{fr.present, fr.first, fr.last}), (Row{wr.present, wr.first, wr.last})) << Shape(a, b, r);
      }
    }
  }
}

// For shapes up to the int64 range: a row entered directly is the row
// stepped to from the one before, and the rows keep the outline's order
// (entering no further left than the row before).
TEST(QuadrantPath, HugeShapesEnterEachRowWhereTheRowBeforeLeads) {
  const std::uint64_t max = UINT64_MAX - 1;  // the widest box: INT64_MIN .. INT64_MAX
  const std::pair<std::uint64_t, std::uint64_t> shapes[] = {
      {1'000'000'000'000'000, 1'000'000'000'000'000}, {max, max}, {max - 1, max}, {max, 12'345}, {12'345, max - 1},
      {2, max}, {3, max}, {4, 999'999'999'999'999}, {max, 2}, {max, 3}, {kMaxSize128 + 1, 1'000}};
  std::mt19937_64 random(5);
  for (const auto& [a, b] : shapes) {
    const Wide path(a, b);
    std::vector<std::uint64_t> rows{0, 1, path.LastRow(), path.LastRow() - 1, path.LastRow() / 2};
    std::uniform_int_distribution<std::uint64_t> pick(1, path.LastRow());
    for (int n = 0; n < 30; ++n) rows.push_back(pick(random));
    for (const std::uint64_t j : rows) {
      if (j >= path.LastRow()) continue;
      auto state = path.Enter(j);
      const auto here = path.Step(state, j);
      ASSERT_EQ(state, path.Enter(j + 1)) << Shape(a, b, j);
      const auto next = path.Step(state, j + 1);
      if (here.present && next.present) {
        EXPECT_LE(here.first, next.first) << Shape(a, b, j);
        EXPECT_LE(next.first, here.last + 1) << Shape(a, b, j) << ": rows must connect";
      }
      EXPECT_LE(here.last, path.LastColumn()) << Shape(a, b, j);
    }
  }
}

// The product by 32-bit pieces, the way it is done by hand: limbs k of x and
// y, 8 of 32 bits each, give the 16 pieces of the product.
std::vector<std::uint64_t> ByHand(const std::array<std::uint32_t, 8>& x, const std::array<std::uint32_t, 8>& y) {
  std::vector<std::uint64_t> piece(17);
  for (std::size_t i = 0; i < 8; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < 8; ++j) {
      const std::uint64_t t = std::uint64_t{x[i]} * y[j] + piece[i + j] + carry;
      piece[i + j] = t & 0xFFFFFFFF;
      carry = t >> 32;
    }
    piece[i + 8] += carry;
  }
  return piece;
}

// The value of the pieces, built by additions only (their carries are
// checked below) so that no product goes into the operands.
UInt320 FromPieces(const std::array<std::uint32_t, 8>& v) {
  UInt320 result;
  for (std::size_t k = 8; k-- > 0;) {
    for (int bit = 0; bit < 32; ++bit) result = result + result;
    result = result + UInt320(v[k]);
  }
  return result;
}

// Operands of every width up to 2^256 - 1, so that each partial product of
// the 128-bit shortcut and of the general loop carries weight; the product
// is kept below 2^320.
TEST(UInt320, MultipliesLikeAProductByHand) {
  std::mt19937_64 random(6);
  for (int k = 0; k < 2000; ++k) {
    std::array<std::uint32_t, 8> x{}, y{};
    const std::size_t xPieces = 1 + static_cast<std::size_t>(k % 8);
    const std::size_t yPieces = std::min<std::size_t>(10 - xPieces, 1 + static_cast<std::size_t>(random() % 8));
    for (std::size_t i = 0; i < xPieces; ++i) x[i] = static_cast<std::uint32_t>(random() | (k % 3 == 0 ? ~0u : 0u));
    for (std::size_t i = 0; i < yPieces; ++i) y[i] = static_cast<std::uint32_t>(random() | (k % 5 == 0 ? ~0u : 0u));
    const std::vector<std::uint64_t> expected = ByHand(x, y);
    const UInt320 product = FromPieces(x) * FromPieces(y);
    for (std::size_t limb = 0; limb < 5; ++limb) {
      ASSERT_EQ(product.Limb(limb), expected[2 * limb] | expected[2 * limb + 1] << 32)
          << "limb " << limb << " of operand pieces " << xPieces << " x " << yPieces << ", row " << k;
    }
  }
}

// The 64 x 64-bit product (built from 32-bit pieces in the browser build)
// for operands whose halves are zero, one or all ones, and random ones.
TEST(WideProduct, MultipliesLikeAProductByHand) {
  std::vector<std::uint64_t> operands{
      0, 1, 0xFFFFFFFF, std::uint64_t{1} << 32, 0xFFFFFFFF00000000, UINT64_MAX - 1, UINT64_MAX};
  std::mt19937_64 random(8);
  for (int k = 0; k < 64; ++k) operands.push_back(random());
  const auto halves = [](std::uint64_t v) {
    return std::array<std::uint32_t, 8>{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
  };
  for (const std::uint64_t x : operands) {
    for (const std::uint64_t y : operands) {
      const std::vector<std::uint64_t> expected = ByHand(halves(x), halves(y));
      const UInt128 product = WideProduct(x, y);
      ASSERT_EQ(static_cast<std::uint64_t>(product), expected[0] | expected[1] << 32) << x << " x " << y;
      ASSERT_EQ(static_cast<std::uint64_t>(product >> 64), expected[2] | expected[3] << 32) << x << " x " << y;
    }
  }
}

// A 128-bit dividend by a 64-bit divisor, the quotient below 2^64: the
// division through the quotient in double precision (the browser build's) is
// exact wherever it answers, answers wherever its quotient is well below 2^50,
// and NarrowDivide, whichever way the target divides, agrees with the
// compiler's division. Dividends at, just past and just short of multiples,
// and two whose rough quotient is one too large and one too small.
TEST(NarrowDivide, DividesLikeTheCompiler) {
  const auto check = [](const std::string& name, std::uint64_t d, std::uint64_t q, std::uint64_t r) {
    const UInt128 x = static_cast<UInt128>(q) * d + r;
    const NarrowDivision narrow = NarrowDivide(x, d);
    EXPECT_EQ(narrow.quotient, q) << name;
    EXPECT_EQ(narrow.remainder, r) << name;
    NarrowDivision rough{};
    const bool answered = DivideByDouble(x, d, rough);
    if (answered) {
      EXPECT_EQ(rough.quotient, q) << name;
      EXPECT_EQ(rough.remainder, r) << name;
    }
    if (d <= std::uint64_t{1} << 62 && q < std::uint64_t{1} << 49) {
      EXPECT_TRUE(answered) << name;
    }
    if (d > std::uint64_t{1} << 62 || q >= std::uint64_t{1} << 51) {
      EXPECT_FALSE(answered) << name;
    }
  };
  check("rough one too large", 46496517982, 590065432098, 46496517981);
  check("rough one too small", 145413760752288177, 152306391565, 0);

  struct Divisor {
    const char* name;
    std::uint64_t d;
  };
  const Divisor divisors[] = {{"1", 1},
                              {"3", 3},
                              {"2^32 - 1", 0xFFFFFFFF},
                              {"2^32 + 1", 0x100000001},
                              {"10^12 + 39", 1000000000039},
                              {"2^61 + 1", (std::uint64_t{1} << 61) + 1},
                              {"2^62", std::uint64_t{1} << 62},
                              {"2^62 + 1", (std::uint64_t{1} << 62) + 1},
                              {"2^64 - 1", UINT64_MAX}};
  std::mt19937_64 random(9);
  std::vector<std::uint64_t> quotients{1, 2, 0x100000003, std::uint64_t{1} << 49, (std::uint64_t{1} << 50) - 1,
                                       std::uint64_t{1} << 51, UINT64_MAX};
  for (int k = 0; k < 20; ++k) quotients.push_back(random() >> (random() % 64));
  for (const Divisor& divisor : divisors) {
    const std::uint64_t d = divisor.d;
    for (const std::uint64_t q : quotients) {
      for (const std::uint64_t r : {std::uint64_t{0}, std::uint64_t{1}, d - 1, d / 2, random() % d}) {
        if (r >= d) continue;
        check(std::string("d = ") + divisor.name + ", q = " + std::to_string(q) + ", r = " + std::to_string(r), d, q,
              r);
      }
    }
  }
}

TEST(UInt320, AddsAndComparesAcrossLimbs) {
  const UInt320 m128 = ~UInt128{0};  // 2^128 - 1
  const UInt320 square = m128 * m128;  // 2^256 - 2^129 + 1
  const UInt320 power = square + (m128 + m128 + UInt320(1));  // carries up to 2^256
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(power.Limb(k), k == 4 ? 1u : 0u) << "limb " << k;
  std::mt19937_64 random(7);
  for (int k = 0; k < 1000; ++k) {
    const UInt128 x = static_cast<UInt128>(random()) << 64 | random();
    const UInt128 y = static_cast<UInt128>(random()) << 64 | random();
    const UInt320 sum = UInt320(x) + UInt320(y);
    EXPECT_EQ(sum.Limb(0), static_cast<std::uint64_t>(x + y));
    EXPECT_EQ(sum.Limb(2), x + y < x ? 1u : 0u) << "carry out of 128 bits";
    EXPECT_EQ(UInt320(x) < UInt320(y), x < y);
    EXPECT_EQ(UInt320(x) * UInt320(2) < UInt320(y) * UInt320(2), x < y);
  }
  EXPECT_LT(UInt320(~UInt128{0}), square);
  EXPECT_GT(square * UInt320(2), square);
}

}  // namespace

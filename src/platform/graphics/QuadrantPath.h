#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>

#include "Int128.h"

// One quadrant of the ellipse outline of Raster.h, the curve that Zingl's
// rectangle ellipse walks, told row by row so that any row can be reached
// without walking the rows before it.
//
// The box has a + 1 columns and b + 1 rows, a, b >= 2. The walk starts in the
// left column at the middle row and moves right (column i = 0, 1, ...) and
// away from the middle (row j = 0, 1, ...), plotting the state (i, j) and its
// three mirror images. Written with P = a - 2 - 2i and Q = 2j + 2 + (b & 1),
// the walk's error term at (i, j) is b^2 P^2 + a^2 Q^2 - a^2 b^2 and its two
// tests become
//   Ty(i, j), a step away from the middle: b^2 P^2 + a^2 ((Q - 1)^2 + 1) <= a^2 b^2
//   Tx(i, j), a step to the right:         b^2 ((P + 1)^2 + 1) + a^2 Q^2 >= a^2 b^2
// and the walk steps in j when Ty holds, in i when Tx holds or Ty does not,
// until i passes a / 2; then the rows short of b / 2 are completed in the
// last column (the tip of a flat ellipse).
//
// Ty grows with i and shrinks with j; Tx shrinks with i and grows with j. Both
// are monotone in i on the main columns 0 .. (a - 1) / 2; only the centre
// column a / 2 of an even a, where P = -2, breaks that and is walked apart.
// On the main columns Tx holds wherever Ty fails. In row j the walk moves
// right to the first column where Ty holds, so the column where it enters row
// j + 1 is a monotone function of the column where it entered row j, and that
// entry column is bounded by the columns where the tests change (min(A + 1, B) <= entry <= B, A and B the first columns of row
// j - 1 where Ty holds and where Tx fails). Where the bounds meet, the entry is
// known; elsewhere the walks from both bounds are followed until they meet.
// Runs of equal steps (down a column, along a diagonal) are skipped by binary
// search on the closed-form tests. Finding a row took 50 to 400 test
// evaluations on average and never more than about 2000 in the shapes
// measured, up to the int64 range.
//
// W is the unsigned type that evaluates the tests: std::uint64_t when a and b
// are at most 2^15, unsigned __int128 up to 2^31, UInt320 beyond.
template <class W>
class QuadrantPath {
 public:
  enum class Phase : std::uint8_t {
    kMain,    // in the main columns, entering the row at `column`
    kCentre,  // in the centre column a / 2 of an even a
    kDone,    // the walk ended; only the tip completion is left
  };
  struct State {
    Phase phase = Phase::kMain;
    std::uint64_t column = 0;  // kMain: the first column of the row
    std::uint64_t endRow = 0;  // kDone: the first row of the tip completion
    friend bool operator==(const State&, const State&) = default;
  };
  // The columns first .. last of one row of the quadrant, if it has any.
  struct Run {
    bool present = false;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
  };

  // The sizes up to which every test term fits in 64 bits (a^2 b^2 <= 2^60,
  // TxSum below 2^62) and in 128 bits.
  static constexpr std::uint64_t kMaxSmallSize = std::uint64_t{1} << 15;
  static constexpr std::uint64_t kMaxFastSize = std::uint64_t{1} << 31;

  QuadrantPath(std::uint64_t a, std::uint64_t b)
      : a_(a),
        oddWidth_((a & 1) != 0),
        oddRows_(b & 1),
        lastColumn_(a / 2),
        mainColumns_((a - 1) / 2),
        lastRow_(b / 2),
        a2_(Square(a)),
        b2_(Square(b)),
        a2b2_(a2_ * b2_),
        b_(b),
        bSquared_(static_cast<UInt128>(b) * b),
        a2Approx_(Approx(static_cast<UInt128>(a) * a)),
        b2Approx_(Approx(bSquared_)) {
    assert(a >= 2 && b >= 2);
  }

  std::uint64_t LastRow() const { return lastRow_; }
  std::uint64_t LastColumn() const { return lastColumn_; }

  static State Start() { return {}; }

  // The run of row j for the walk entering it in `state`; moves `state` on to
  // the next row. The run is looked for at about `length` columns first: the
  // length of the run before, when the rows are walked in turn.
  Run Step(State& state, std::uint64_t j, std::uint64_t length = 1) const {
    switch (state.phase) {
      case Phase::kDone:
        return j < lastRow_ ? Run{true, lastColumn_, lastColumn_} : Run{};
      case Phase::kCentre:
        state = LeaveCentre(j);
        return {true, lastColumn_, lastColumn_};
      case Phase::kMain:
        break;
    }
    const std::uint64_t x = state.column;
    const std::uint64_t m = FirstTy(x, TyRow(j), length);
    if (m > mainColumns_) {
      // No step away from the middle in the main columns: out to the centre.
      state = oddWidth_ ? Done(j) : LeaveCentre(j);
      return {true, x, lastColumn_};
    }
    if (Tx(m, j)) {
      state = m < mainColumns_ ? Main(m + 1) : (oddWidth_ ? Done(j + 1) : Centre());
    } else {
      state = Main(m);
    }
    return {true, x, m};
  }

  // The state of the walk entering row `row`, found without walking the rows
  // before it.
  State Enter(std::uint64_t row) const {
    assert(row <= lastRow_);
    if (row == 0) return Start();
    State anchor;
    std::uint64_t anchorRow = 0;
    if (Probe(row, row, anchor, anchorRow)) return Advance(anchor, anchorRow, row);
    // Look back until the bounds pin the walk down, then narrow in on the
    // latest such row, so that little is left to follow up to `row`.
    std::uint64_t good = 0;
    std::uint64_t bad = row;
    anchor = Start();
    for (std::uint64_t back = 1; back < row; back *= 2) {
      if (Probe(row - back, row, anchor, anchorRow)) {
        good = row - back;
        break;
      }
      bad = row - back;
      anchor = Start();
      anchorRow = 0;
    }
    while (bad - good > 1) {
      const std::uint64_t mid = good + (bad - good) / 2;
      State s;
      std::uint64_t r = 0;
      if (Probe(mid, row, s, r)) {
        good = mid;
        anchor = s;
        anchorRow = r;
      } else {
        bad = mid;
      }
    }
    return Advance(anchor, anchorRow, row);
  }

  // Follows the walk from `state` entering row `from` to the state entering
  // row `to` (from <= to), skipping runs of equal steps.
  State Advance(State state, std::uint64_t from, std::uint64_t to) const {
    std::uint64_t j = from;
    while (j < to) {
      if (state.phase == Phase::kDone) return state;
      if (state.phase == Phase::kCentre) {
        const std::uint64_t exit = FirstTrue(j, lastRow_ + 1, [&](std::uint64_t r) {
          return !(Ty(lastColumn_, r) && !Tx(lastColumn_, r));
        });
        if (to <= exit) return state;
        return Done(Ty(lastColumn_, exit) ? exit + 1 : exit);
      }
      const std::uint64_t x = state.column;
      if (!Ty(x, j)) {  // along the row: one row at a time
        Step(state, j);
        ++j;
        continue;
      }
      if (!Tx(x, j)) {  // down the column
        const std::uint64_t end = FirstTrue(j + 1, lastRow_ + 1, [&](std::uint64_t r) {
          return !(Ty(x, r) && !Tx(x, r));
        });
        if (to <= end) return state;
        j = end;
        continue;
      }
      // Along the diagonal: (x + k, j + k) while both tests hold. Ty holds on
      // a prefix of k; the Tx sum is convex in k, so it first fails, if at
      // all, before its minimum.
      const std::uint64_t room = std::min(mainColumns_ - x, lastRow_ - j);
      const std::uint64_t noTy =
          FirstTrue(1, room + 1, [&](std::uint64_t k) { return !Ty(x + k, j + k); });
      const std::uint64_t lowest =
          FirstTrue(0, room, [&](std::uint64_t k) { return TxSum(x + k + 1, j + k + 1) >= TxSum(x + k, j + k); });
      std::uint64_t noTx = room + 1;
      if (TxSum(x + lowest, j + lowest) < a2b2_) {
        noTx = FirstTrue(1, lowest + 1, [&](std::uint64_t k) { return TxSum(x + k, j + k) < a2b2_; });
      }
      const std::uint64_t run = std::min(noTy, noTx);
      if (run <= room) {
        if (to <= j + run) return Main(x + (to - j));
        state = Main(x + run);
        j += run;
        continue;
      }
      // Diagonally out of the last main column (a row limit would have ended
      // the run earlier: Ty fails in the last row).
      if (to <= j + room) return Main(x + (to - j));
      j += room + 1;
      if (oddWidth_) return Done(j);
      state = Centre();
    }
    return state;
  }

  // The tests, exposed for the tests of this class.
  bool Ty(std::uint64_t i, std::uint64_t j) const { return TyIn(i, TyRow(j)); }
  bool Tx(std::uint64_t i, std::uint64_t j) const { return TxIn(i, TxRow(j)); }

 private:
  // A test with the terms of the row moved to the right-hand side, which then
  // serves the whole row:
  //   Ty: b^2 P^2             <= a^2 (b^2 - (Q - 1)^2 - 1)
  //   Tx: b^2 ((P + 1)^2 + 1) >= a^2 (b^2 - Q^2)
  // Where the bracket would fall below zero, the row alone decides the test;
  // elsewhere it is exact in 128 bits, since b < 2^64.
  struct RowBound {
    bool decided = false;
    bool result = false;  // if decided
    W limit{};
    double approx = 0;  // the limit in double precision, for the wide type
  };

  RowBound TyRow(std::uint64_t j) const {
    assert(j <= lastRow_);
    const UInt128 q1 = 2 * static_cast<UInt128>(j) + 1 + oddRows_;
    if (q1 >= b_) return {true, false};  // then (Q - 1)^2 + 1 > b^2
    return Limit(bSquared_ - q1 * q1 - 1);
  }
  RowBound TxRow(std::uint64_t j) const {
    assert(j <= lastRow_);
    const UInt128 q = 2 * static_cast<UInt128>(j) + 2 + oddRows_;
    if (q >= b_) return {true, true};
    return Limit(bSquared_ - q * q);
  }
  RowBound Limit(UInt128 bracket) const {
    RowBound row{false, false, a2_ * W(bracket)};
    if constexpr (kWide) row.approx = a2Approx_ * Approx(bracket);
    return row;
  }

  // The wide type's products are slow. Where the column's side and the limit
  // differ by more than a relative 2^-46 in double precision, whose rounding
  // stays below 2^-49 on either side, that already tells which one is larger;
  // only closer calls are multiplied out.
  static constexpr bool kWide = sizeof(W) > sizeof(UInt128);
  static constexpr double kMargin = 64 * std::numeric_limits<double>::epsilon();  // 2^-46

  // v in double precision: three roundings at most.
  static double Approx(UInt128 v) {
    return static_cast<double>(static_cast<std::uint64_t>(v >> 64)) * 18446744073709551616.0 +
           static_cast<double>(static_cast<std::uint64_t>(v));
  }

  bool TyIn(std::uint64_t i, const RowBound& row) const {
    assert(i <= lastColumn_);
    if (row.decided) return row.result;
    const UInt128 p = Abs(static_cast<Int128>(a_) - 2 - 2 * static_cast<Int128>(i));  // below 2^64
    if constexpr (kWide) {
      const double pd = static_cast<double>(static_cast<std::uint64_t>(p));
      const double column = b2Approx_ * (pd * pd);
      if (column < row.approx * (1 - kMargin)) return true;
      if (column > row.approx * (1 + kMargin)) return false;
    }
    return b2_ * Square(p) <= row.limit;
  }
  bool TxIn(std::uint64_t i, const RowBound& row) const {
    assert(i <= lastColumn_);
    if (row.decided) return row.result;
    const UInt128 p1 = Abs(static_cast<Int128>(a_) - 1 - 2 * static_cast<Int128>(i));  // below 2^64
    if constexpr (kWide) {
      const double pd = static_cast<double>(static_cast<std::uint64_t>(p1));
      const double column = b2Approx_ * (pd * pd + 1);
      if (column > row.approx * (1 + kMargin)) return true;
      if (column < row.approx * (1 - kMargin)) return false;
    }
    return b2_ * (Square(p1) + W(1)) >= row.limit;
  }

  static W Square(UInt128 v) {
    // Below 2^64 the square is exact in 128 bits, which the wide type need not multiply.
    if constexpr (sizeof(W) > sizeof(UInt128)) {
      if (v >> 64 == 0) return W(v * v);
    }
    return W(v) * W(v);
  }
  static UInt128 Abs(Int128 v) { return v < 0 ? static_cast<UInt128>(-v) : static_cast<UInt128>(v); }

  W TxSum(std::uint64_t i, std::uint64_t j) const {
    assert(i <= lastColumn_ && j <= lastRow_);
    const Int128 p1 = static_cast<Int128>(a_) - 1 - 2 * static_cast<Int128>(i);
    const UInt128 q = 2 * static_cast<UInt128>(j) + 2 + oddRows_;
    return b2_ * (Square(Abs(p1)) + W(1)) + a2_ * Square(q);
  }

  static State Main(std::uint64_t column) { return {Phase::kMain, column, 0}; }
  static State Centre() { return {Phase::kCentre, 0, 0}; }
  static State Done(std::uint64_t endRow) { return {Phase::kDone, 0, endRow}; }

  // The state after the centre column's pixel in row j.
  State LeaveCentre(std::uint64_t j) const {
    if (!Ty(lastColumn_, j)) return Done(j);
    return Tx(lastColumn_, j) ? Done(j + 1) : Centre();
  }

  // The smallest k in [lo, end) with pred(k), for pred false then true; end
  // if there is none.
  template <class Pred>
  static std::uint64_t FirstTrue(std::uint64_t lo, std::uint64_t end, Pred pred) {
    std::uint64_t count = end > lo ? end - lo : 0;
    while (count > 0) {
      const std::uint64_t half = count / 2;
      if (pred(lo + half)) {
        count = half;
      } else {
        lo += half + 1;
        count -= half + 1;
      }
    }
    return lo;
  }

  // The first main column at or right of x where Ty holds in the row, or
  // mainColumns_ + 1. Neighbouring rows have runs of about the same length,
  // so the search starts at x + length - 1 and gallops away from there: a
  // row costs the log of how much its run differs from that, not of the
  // quadrant's width.
  std::uint64_t FirstTy(std::uint64_t x, const RowBound& row, std::uint64_t length = 1) const {
    if (x > mainColumns_) return x;
    const auto ty = [&](std::uint64_t i) { return TyIn(i, row); };
    const std::uint64_t guess = x + std::min(length > 0 ? length - 1 : 0, mainColumns_ - x);
    if (ty(guess)) {
      std::uint64_t holds = guess;  // the first column known to pass Ty
      for (std::uint64_t step = 1; step <= holds - x; step *= 2) {
        const std::uint64_t probe = holds - step;
        if (!ty(probe)) return FirstTrue(probe + 1, holds, ty);
        holds = probe;
      }
      return FirstTrue(x, holds, ty);
    }
    std::uint64_t fails = guess;  // the last column known to fail Ty
    for (std::uint64_t step = 1; step <= mainColumns_ - fails; step *= 2) {
      const std::uint64_t probe = fails + step;
      if (ty(probe)) return FirstTrue(fails + 1, probe, ty);
      fails = probe;
    }
    return FirstTrue(fails + 1, mainColumns_ + 1, ty);
  }
  std::uint64_t FirstNoTx(std::uint64_t j) const {
    const RowBound row = TxRow(j);
    return FirstTrue(0, mainColumns_ + 1, [&](std::uint64_t i) { return !TxIn(i, row); });
  }

  // From the bounds on the entry column of row `from` (from >= 1), follows
  // the walks from both bounds for a few rows, no further than row `limit`.
  // Where they meet, the walk is known: true with its state and row.
  bool Probe(std::uint64_t from, std::uint64_t limit, State& state, std::uint64_t& row) const {
    const std::uint64_t a = FirstTy(0, TyRow(from - 1));
    const std::uint64_t b = FirstNoTx(from - 1);
    if (b > mainColumns_) return false;  // the walk may have left the main columns
    State low = Main(std::min(a + 1, b));
    State high = Main(b);
    std::uint64_t r = from;
    for (int steps = 0;; ++steps) {
      if (low == high) {
        state = low;
        row = r;
        return true;
      }
      if (r >= limit || steps == kProbeRows) return false;
      Step(low, r);
      Step(high, r);
      ++r;
      if (low.phase != Phase::kMain || high.phase != Phase::kMain) return false;
    }
  }

  static constexpr int kProbeRows = 64;

  std::uint64_t a_;
  bool oddWidth_;
  std::uint64_t oddRows_;
  std::uint64_t lastColumn_;   // a / 2
  std::uint64_t mainColumns_;  // (a - 1) / 2, the last main column
  std::uint64_t lastRow_;      // b / 2
  W a2_;
  W b2_;
  W a2b2_;
  std::uint64_t b_;
  UInt128 bSquared_;
  double a2Approx_;
  double b2Approx_;
};

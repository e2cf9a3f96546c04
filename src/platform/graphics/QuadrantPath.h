#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>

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
// W is the unsigned type that evaluates the tests: unsigned __int128 when a
// and b are at most 2^31, UInt320 beyond.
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
        a2b2_(a2_ * b2_) {
    assert(a >= 2 && b >= 2);
  }

  std::uint64_t LastRow() const { return lastRow_; }
  std::uint64_t LastColumn() const { return lastColumn_; }

  static State Start() { return {}; }

  // The run of row j for the walk entering it in `state`; moves `state` on to
  // the next row.
  Run Step(State& state, std::uint64_t j) const {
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
    const std::uint64_t m = FirstTy(x, j);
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
  bool Ty(std::uint64_t i, std::uint64_t j) const {
    assert(i <= lastColumn_ && j <= lastRow_);
    const Int128 p = static_cast<Int128>(a_) - 2 - 2 * static_cast<Int128>(i);
    const UInt128 q1 = 2 * static_cast<UInt128>(j) + 1 + oddRows_;
    return b2_ * Square(Abs(p)) + a2_ * (Square(q1) + W(1)) <= a2b2_;
  }
  bool Tx(std::uint64_t i, std::uint64_t j) const { return TxSum(i, j) >= a2b2_; }

 private:
  static W Square(UInt128 v) { return W(v) * W(v); }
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

  // The first main column at or right of x where Ty holds in row j, or
  // mainColumns_ + 1.
  std::uint64_t FirstTy(std::uint64_t x, std::uint64_t j) const {
    if (x > mainColumns_ || Ty(x, j)) return x;
    return FirstTrue(x + 1, mainColumns_ + 1, [&](std::uint64_t i) { return Ty(i, j); });
  }
  std::uint64_t FirstNoTx(std::uint64_t j) const {
    return FirstTrue(0, mainColumns_ + 1, [&](std::uint64_t i) { return !Tx(i, j); });
  }

  // From the bounds on the entry column of row `from` (from >= 1), follows
  // the walks from both bounds for a few rows, no further than row `limit`.
  // Where they meet, the walk is known: true with its state and row.
  bool Probe(std::uint64_t from, std::uint64_t limit, State& state, std::uint64_t& row) const {
    const std::uint64_t a = FirstTy(0, from - 1);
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
};

#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "QuadrantSteps.h"
#include "RasterTargets.h"

// One quadrant of the ellipse outline of Raster.h, the curve that Zingl's
// rectangle ellipse walks, told row by row so that any row can be reached
// without walking the rows before it. QuadrantSteps.h names the box's a and
// b, the states (i, j) and the walk's two step conditions.
//
// The walk plots the state (i, j) and its three mirror images, and steps in
// j when StepsOut holds, in i when StepsRight holds or StepsOut does not,
// until i passes a / 2; then the rows short of b / 2 are completed in the
// last column (the tip of a flat ellipse).
//
// StepsOut grows with i and shrinks with j; StepsRight shrinks with i and
// grows with j. Both are monotone in i on the main columns 0 .. (a - 1) / 2;
// only the centre column a / 2 of an even a breaks that and is walked apart.
// On the main columns StepsRight holds wherever StepsOut fails. In row j the
// walk moves right to the first column where StepsOut holds, so the column
// where it enters row j + 1 is a monotone function of the column where it
// entered row j, and that entry column is bounded by the columns where the
// conditions change in row j - 1: min(A + 1, B) <= entry <= B, with A the first
// column where StepsOut holds and B the first where StepsRight fails. Where
// the bounds meet, the entry is known; elsewhere the walks from both bounds
// are followed until they meet. Runs of equal steps (down a column, along a
// diagonal) are skipped by binary search on the closed-form conditions.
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

  QuadrantPath(std::uint64_t a, std::uint64_t b)
      : steps_(a, b), oddWidth_((a & 1) != 0), lastColumn_(a / 2), lastMainColumn_((a - 1) / 2), lastRow_(b / 2) {}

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
    assert(j <= lastRow_);
    const std::uint64_t x = state.column;
    const std::uint64_t m = FirstOutStep(x, steps_.OutLimit(j), length);
    if (m > lastMainColumn_) {
      // No step away from the middle in the main columns: out to the centre.
      state = oddWidth_ ? Done(j) : LeaveCentre(j);
      return {true, x, lastColumn_};
    }
    if (steps_.StepsRight(m, j)) {
      state = m < lastMainColumn_ ? Main(m + 1) : (oddWidth_ ? Done(j + 1) : Centre());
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
          return !(steps_.StepsOut(lastColumn_, r) && !steps_.StepsRight(lastColumn_, r));
        });
        if (to <= exit) return state;
        return Done(steps_.StepsOut(lastColumn_, exit) ? exit + 1 : exit);
      }
      const std::uint64_t x = state.column;
      if (!steps_.StepsOut(x, j)) {  // along the row: one row at a time
        Step(state, j);
        ++j;
        continue;
      }
      if (!steps_.StepsRight(x, j)) {  // down the column
        const std::uint64_t end = FirstTrue(j + 1, lastRow_ + 1, [&](std::uint64_t r) {
          return !(steps_.StepsOut(x, r) && !steps_.StepsRight(x, r));
        });
        if (to <= end) return state;
        j = end;
        continue;
      }
      // Along the diagonal: (x + k, j + k) while both conditions hold. StepsOut
      // holds on a prefix of k; the sum of StepsRight is convex in k, so it
      // first fails, if at all, before its minimum.
      const std::uint64_t room = std::min(lastMainColumn_ - x, lastRow_ - j);
      const std::uint64_t noOutStep =
          FirstTrue(1, room + 1, [&](std::uint64_t k) { return !steps_.StepsOut(x + k, j + k); });
      const std::uint64_t lowest = FirstTrue(0, room, [&](std::uint64_t k) {
        return steps_.RightSum(x + k + 1, j + k + 1) >= steps_.RightSum(x + k, j + k);
      });
      std::uint64_t noRightStep = room + 1;
      if (!steps_.RightSumPasses(steps_.RightSum(x + lowest, j + lowest))) {
        noRightStep = FirstTrue(1, lowest + 1, [&](std::uint64_t k) {
          return !steps_.RightSumPasses(steps_.RightSum(x + k, j + k));
        });
      }
      const std::uint64_t run = std::min(noOutStep, noRightStep);
      if (run <= room) {
        if (to <= j + run) return Main(x + (to - j));
        state = Main(x + run);
        j += run;
        continue;
      }
      // Diagonally out of the last main column (a row limit would have ended
      // the run earlier: StepsOut fails in the last row).
      if (to <= j + room) return Main(x + (to - j));
      j += room + 1;
      if (oddWidth_) return Done(j);
      state = Centre();
    }
    return state;
  }

 private:
  static State Main(std::uint64_t column) { return {Phase::kMain, column, 0}; }
  static State Centre() { return {Phase::kCentre, 0, 0}; }
  static State Done(std::uint64_t endRow) { return {Phase::kDone, 0, endRow}; }

  // The state after the centre column's pixel in row j.
  State LeaveCentre(std::uint64_t j) const {
    if (!steps_.StepsOut(lastColumn_, j)) return Done(j);
    return steps_.StepsRight(lastColumn_, j) ? Done(j + 1) : Centre();
  }

  // The smallest k in [lo, end) with pred(k), for pred false then true; end
  // if there is none. It is std::ranges::partition_point over
  // std::views::iota(lo, end), which clang 14 cannot compile with the
  // standard library of GCC 12 that the fuzz build uses.
  template <class Pred>
  RASTER_QUADRANT_SEARCH static std::uint64_t FirstTrue(std::uint64_t lo, std::uint64_t end, Pred pred) {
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

  // The first main column at or right of x where StepsOut holds in the row,
  // or lastMainColumn_ + 1. Neighbouring rows have runs of about the same
  // length, so the search starts at x + length - 1 and gallops away from
  // there: a row costs the log of how much its run differs from that, not of
  // the quadrant's width.
  std::uint64_t FirstOutStep(std::uint64_t x, const typename QuadrantSteps<W>::RowLimit& row,
                             std::uint64_t length = 1) const {
    if (x > lastMainColumn_) return x;
    const auto out = [&](std::uint64_t i) { return steps_.StepsOut(i, row); };
    const std::uint64_t guess = x + std::min(length > 0 ? length - 1 : 0, lastMainColumn_ - x);
    if (out(guess)) {
      std::uint64_t holds = guess;  // the first column known to pass
      for (std::uint64_t step = 1; step <= holds - x; step *= 2) {
        const std::uint64_t probe = holds - step;
        if (!out(probe)) return FirstTrue(probe + 1, holds, out);
        holds = probe;
      }
      return FirstTrue(x, holds, out);
    }
    std::uint64_t fails = guess;  // the last column known to fail
    for (std::uint64_t step = 1; step <= lastMainColumn_ - fails; step *= 2) {
      const std::uint64_t probe = fails + step;
      if (out(probe)) return FirstTrue(fails + 1, probe, out);
      fails = probe;
    }
    return FirstTrue(fails + 1, lastMainColumn_ + 1, out);
  }
  std::uint64_t FirstNoRightStep(std::uint64_t j) const {
    const auto row = steps_.RightLimit(j);
    return FirstTrue(0, lastMainColumn_ + 1, [&](std::uint64_t i) { return !steps_.StepsRight(i, row); });
  }

  // From the bounds on the entry column of row `from` (from >= 1), follows
  // the walks from both bounds for a few rows, no further than row `limit`.
  // Where they meet, the walk is known: true with its state and row.
  bool Probe(std::uint64_t from, std::uint64_t limit, State& state, std::uint64_t& row) const {
    const std::uint64_t firstOut = FirstOutStep(0, steps_.OutLimit(from - 1));
    const std::uint64_t firstNoRight = FirstNoRightStep(from - 1);
    if (firstNoRight > lastMainColumn_) return false;  // the walk may have left the main columns
    State low = Main(std::min(firstOut + 1, firstNoRight));
    State high = Main(firstNoRight);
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

  QuadrantSteps<W> steps_;
  bool oddWidth_;
  std::uint64_t lastColumn_;      // a / 2
  std::uint64_t lastMainColumn_;  // (a - 1) / 2
  std::uint64_t lastRow_;         // b / 2
};

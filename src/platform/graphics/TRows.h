#pragma once

#include <algorithm>

// The rows Top .. Bottom - 1 of a bitmap; none when Bottom <= Top. What a
// drawing operation reports it drew in, so that a view repaints those rows
// and no others.
struct TRows {
  int Top = 0;
  int Bottom = 0;

  bool Empty() const { return Bottom <= Top; }
  // The fewest rows that hold both; an empty side adds nothing.
  TRows Union(const TRows& other) const {
    if (other.Empty()) return *this;
    if (Empty()) return other;
    return {std::min(Top, other.Top), std::max(Bottom, other.Bottom)};
  }
  friend bool operator==(const TRows&, const TRows&) = default;
};

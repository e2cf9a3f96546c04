// Draws a random scene on a random small bitmap and checks every canvas
// operation against a copy of the bitmap taken before it:
// - a line against a separate, column by column reading of its rounding rule,
//   and for being one 8-connected pixel per step inside its end points' box;
// - a fill against its clipped rectangle;
// - an ellipse for staying inside its box in the pen and brush colours, for
//   its mirror symmetry, for rows that widen towards the middle, for lying
//   within two pixels of the true ellipse of its box whatever its size, for
//   painting the same pixels when moved by a few pixels, and, where the box
//   is small enough to walk, against the plain walk of the outline in
//   tests/reference/ZinglWalk.h.
// Coordinates cover the whole int64 range and every check is exact there
// (128 bits, 320 for the ellipse equation). The canvas promises work that
// follows the visible pixels, so an operation that takes longer than
// kBudgetMs of CPU time is a finding as well.
//
// Each operation is drawn twice: on the bitmap, and on a scratch bitmap of the
// same size filled with a colour that is neither pen nor brush, so that the
// pixels it set are known exactly even where they kept their colour.
//
// On a failure the operations are printed in the notation of the reference
// cases, the failing one last, with the differing pixels.
//
// Input: a byte for the width and one for the height (0..64, or 65..300 with
// two more bytes), then up to kMaxOps operations, each an opcode byte and its
// operands; a coordinate is a selector byte and a few bytes of payload (see
// Coordinate). A missing byte reads as 0. FUZZ_CANVAS_STATS=1 prints the
// slowest operation of each kind at exit.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Int128.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "ZinglWalk.h"

// The checks go over every pixel. Kept out of the coverage feedback, their
// comparisons neither drown the canvas's own nor slow each input down
// several times over.
#define UNCOVERED __attribute__((no_sanitize("coverage")))

namespace {

using I128 = Int128;
using U128 = UInt128;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

constexpr int kMaxOps = 32;
// CPU time one operation may take, sanitizers and coverage on. The slowest
// measured were ellipses with coordinates near the int64 limits on 300 x 300,
// 2 to 15 ms; a cost that grew with the coordinates would be far beyond.
constexpr double kBudgetMs = 50;
// Ellipse boxes up to this many pixels a side are checked against the walk.
constexpr I128 kWalkedSide = 4096;
// How far, in pixels, an outline pixel may lie from the true ellipse.
constexpr I128 kBandPixels = 2;

std::int64_t Saturate(I128 v) { return v < kMin ? kMin : (v > kMax ? kMax : static_cast<std::int64_t>(v)); }
int Clamp(I128 v, int lo, int hi) { return static_cast<int>(std::clamp<I128>(v, lo, hi)); }

std::string Str(I128 v) {
  if (v == 0) return "0";
  std::string digits;
  for (U128 m = Abs(v); m != 0; m /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
  return v < 0 ? "-" + digits : digits;
}

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", v);
  return text;
}

// ---------------------------------------------------------------- the input

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint64_t Bytes(int count) {
    std::uint64_t v = 0;
    for (int k = 0; k < count; ++k) v |= std::uint64_t{Byte()} << (8 * k);
    return v;
  }
  I128 Int8() { return static_cast<std::int8_t>(Byte()); }
  I128 Int16() { return static_cast<std::int16_t>(Bytes(2)); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

int Side(Input& in) {
  const std::uint8_t b = in.Byte();
  if (b < 0xF0) return b % 65;
  return 65 + static_cast<int>(in.Bytes(2) % 236);
}

// Up to 8 pixels outside an axis of `extent` pixels.
I128 Near(Input& in, int extent) {
  return -8 + static_cast<I128>(in.Bytes(2) % static_cast<std::uint64_t>(extent + 17));
}

// A coordinate on an axis of `extent` pixels. Most lie near the bitmap or
// near the values where the arithmetic changes width; some are placed from
// `from`, the point the shape starts at, so that huge shapes still cross.
std::int64_t Coordinate(Input& in, int extent, std::int64_t from) {
  const std::uint8_t selector = in.Byte();
  const bool negative = (selector & 0x10) != 0;
  const auto near = [&] { return Near(in, extent); };
  const auto around = [&](I128 magnitude) { return (negative ? -magnitude : magnitude) + in.Int8(); };
  const I128 one = 1;
  switch (selector & 0x0F) {
    case 0:
    case 1:
    case 2:
    case 3: return Saturate(near());
    case 4: return Saturate(in.Int16());
    case 5: return Saturate(around(one << 31));
    case 6: return Saturate(around(one << 32));
    case 7: return Saturate(around(one << 62));
    case 8: return Saturate(I128{kMin} + in.Byte());
    case 9: return Saturate(I128{kMax} - in.Byte());
    case 10: return Saturate(around(one << (in.Byte() % 64)));
    case 11: return static_cast<std::int64_t>(in.Bytes(8));
    case 12: return Saturate(2 * near() - from);  // `from` mirrored through a point near the bitmap
    case 13: return Saturate(I128{from} + in.Int8());
    case 14: return Saturate(-I128{from} + in.Int8());
    default: return Saturate(I128{from} + around(one << (in.Byte() % 64)));
  }
}

TColor Colour(Input& in) {
  switch (in.Byte() % 8) {
    case 0: return clBlack;
    case 1: return clWhite;
    case 2: return 0xFF0000;
    case 3: return 0x00FF00;
    case 4: return 0x0000FF;
    case 5: return 0x808080;
    case 6: return static_cast<TColor>(in.Bytes(3));
    default: return static_cast<TColor>(in.Bytes(4));
  }
}

enum class Kind : std::uint8_t { kMoveTo, kLineTo, kEllipse, kFillRect, kPen, kBrush };

struct Op {
  Kind kind = Kind::kMoveTo;
  std::array<std::int64_t, 4> v{};
  TColor colour = 0;
  std::array<int, 2> move{};  // ellipses: drawn once more, moved by this much
};

std::int64_t Saturate(long double v) {
  constexpr long double kLimit = 9223372036854775807.0L;  // rounds to 2^63
  if (!(v > -kLimit)) return kMin;  // NaN too
  return v >= kLimit ? kMax : static_cast<std::int64_t>(v);
}

// A box from the corner (l, t) whose ellipse passes near a point by the
// bitmap, at an angle from a byte: huge ellipses whose outline, not just
// their fill, crosses the bitmap, at every slope.
void CrossingBox(Input& in, TPoint pen, int width, int height, Op& op) {
  const std::int64_t l = Coordinate(in, width, pen.X);
  const std::int64_t t = Coordinate(in, height, pen.Y);
  const long double x = static_cast<long double>(Near(in, width));
  const long double y = static_cast<long double>(Near(in, height));
  const long double angle = 2 * std::numbers::pi_v<long double> * (in.Byte() + 0.5L) / 256;
  const long double a = (x - static_cast<long double>(l)) / (1 + std::cos(angle));
  const long double b = (y - static_cast<long double>(t)) / (1 + std::sin(angle));
  op.v = {l, t, Saturate(static_cast<long double>(l) + 2 * a), Saturate(static_cast<long double>(t) + 2 * b)};
}

Op ReadOp(Input& in, TPoint pen, int width, int height) {
  Op op;
  const int code = in.Byte() % 8;
  switch (code) {
    case 0: op.kind = Kind::kMoveTo; break;
    case 1:
    case 2: op.kind = Kind::kLineTo; break;
    case 3:
    case 4: op.kind = Kind::kEllipse; break;
    case 5: op.kind = Kind::kFillRect; break;
    case 6: op.kind = Kind::kPen; break;
    default: op.kind = Kind::kBrush; break;
  }
  if (op.kind == Kind::kPen || op.kind == Kind::kBrush) {
    op.colour = Colour(in);
    return op;
  }
  if (code == 4) {
    CrossingBox(in, pen, width, height, op);
  } else {
    op.v[0] = Coordinate(in, width, pen.X);
    op.v[1] = Coordinate(in, height, pen.Y);
  }
  if (code == 3 || code == 5) {
    op.v[2] = Coordinate(in, width, op.v[0]);
    op.v[3] = Coordinate(in, height, op.v[1]);
  }
  if (op.kind == Kind::kEllipse) {
    op.move[0] = static_cast<int>(in.Int8()) % (width / 2 + 1);
    op.move[1] = static_cast<int>(in.Int8()) % (height / 2 + 1);
  }
  return op;
}

// The operation in the notation of tests/graphics/data, colours added.
std::string Text(const Op& op) {
  const auto n = [&](int k) { return " " + std::to_string(op.v[static_cast<std::size_t>(k)]); };
  switch (op.kind) {
    case Kind::kMoveTo: return "M" + n(0) + n(1);
    case Kind::kLineTo: return "L" + n(0) + n(1);
    case Kind::kEllipse:
      return "E" + n(0) + n(1) + n(2) + n(3) + "  (moved by " + std::to_string(op.move[0]) + ", " +
             std::to_string(op.move[1]) + ")";
    case Kind::kFillRect: return "F" + n(0) + n(1) + n(2) + n(3);
    case Kind::kPen: return "pen " + Hex(op.colour);
    case Kind::kBrush: return "brush " + Hex(op.colour);
  }
  return "?";
}

// ---------------------------------------------------------------- images

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  [[gnu::always_inline]] UNCOVERED std::size_t Index(I128 x, I128 y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
  [[gnu::always_inline]] UNCOVERED std::uint32_t operator()(I128 x, I128 y) const { return pixels[Index(x, y)]; }
  [[gnu::always_inline]] UNCOVERED std::uint32_t& operator()(I128 x, I128 y) { return pixels[Index(x, y)]; }
  UNCOVERED bool Contains(I128 x, I128 y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  friend bool operator==(const Image&, const Image&) = default;
};

UNCOVERED void Copy(const TBitmap& bitmap, Image& image) {
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  image.pixels.assign(bitmap.Bits(), bitmap.Bits() + image.Index(0, image.height));
}

UNCOVERED void Fill(TBitmap& bitmap, TColor colour) {
  if (bitmap.Width() == 0) return;
  for (int y = 0; y < bitmap.Height(); ++y) std::fill_n(bitmap.ScanLine(y), bitmap.Width(), colour);
}

// One character per colour, white '.' and black '#', the rest by first use.
class Legend {
 public:
  char Of(std::uint32_t colour) {
    if (colour == clWhite) return '.';
    if (colour == clBlack) return '#';
    for (std::size_t k = 0; k < colours_.size(); ++k) {
      if (colours_[k] == colour) return Symbol(k);
    }
    colours_.push_back(colour);
    return Symbol(colours_.size() - 1);
  }
  void Print() const {
    std::fprintf(stderr, "  '.' 0xFFFFFF  '#' 0x000000");
    for (std::size_t k = 0; k < colours_.size(); ++k)
      std::fprintf(stderr, "  '%c' %s", Symbol(k), Hex(colours_[k]).c_str());
    std::fprintf(stderr, "\n");
  }

 private:
  static char Symbol(std::size_t k) {
    static constexpr char kSymbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return k + 1 < sizeof kSymbols ? kSymbols[k] : '?';
  }
  std::vector<std::uint32_t> colours_;
};

UNCOVERED void PrintDiff(const Image& expected, const Image& actual) {
  int differing = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (expected(x, y) == actual(x, y)) continue;
      if (++differing <= 20) {
        std::fprintf(stderr, "  pixel (%d, %d): expected %s, got %s\n", x, y, Hex(expected(x, y)).c_str(),
                     Hex(actual(x, y)).c_str());
      }
    }
  }
  std::fprintf(stderr, "  %d pixels differ\n", differing);
  if (actual.width > 64 || actual.height > 64) return;
  Legend legend;
  const int pad = std::max(0, actual.width - 8);
  std::fprintf(stderr, "  expected%*s  actual%*s  differing\n", pad, "", pad + 2, "");
  for (int y = 0; y < actual.height; ++y) {
    std::string row = "  ";
    for (int x = 0; x < actual.width; ++x) row += legend.Of(expected(x, y));
    row += "  ";
    for (int x = 0; x < actual.width; ++x) row += legend.Of(actual(x, y));
    row += "  ";
    for (int x = 0; x < actual.width; ++x) row += expected(x, y) == actual(x, y) ? '.' : 'X';
    std::fprintf(stderr, "%s\n", row.c_str());
  }
  legend.Print();
}

// ---------------------------------------------------------------- the scene

// Images for the checks, kept from one operation to the next: a 300 x 300
// bitmap freshly allocated for every copy costs more than all the checks.
struct Buffers {
  Image before, after, painted, expected;
  std::vector<std::uint8_t> marks;
};

struct Scene {
  std::unique_ptr<TBitmap> bitmap;
  std::unique_ptr<TBitmap> scratch;
  std::vector<Op> ops;  // so far, the current one last
  int changes = 0;      // OnChange calls during the current operation
  Buffers* buffers = nullptr;
};

[[noreturn]] void Fail(const Scene& scene, const std::string& what, const Image* expected = nullptr,
                       const Image* actual = nullptr) {
  std::fprintf(stderr, "\nfuzz_canvas: %s\n", what.c_str());
  std::fprintf(stderr, "operations, the last one at fault:\n  S %d %d\n", scene.bitmap->Width(),
               scene.bitmap->Height());
  for (const Op& op : scene.ops) std::fprintf(stderr, "  %s\n", Text(op).c_str());
  if (expected != nullptr && actual != nullptr) PrintDiff(*expected, *actual);
  std::abort();
}

std::string At(I128 x, I128 y) { return "(" + Str(x) + ", " + Str(y) + ")"; }

// ---------------------------------------------------------------- lines

// The pixels of the line from `from` to `to` over `before`, found for each
// column of the bitmap (each row for a steep line) on its own: step i of n
// along the major axis takes d * i / n along the minor one, rounded to the
// nearest integer with a half going to the smaller one.
UNCOVERED void ExpectedLine(const Image& before, TPoint from, TPoint to, TColor pen, Image& expected) {
  expected = before;
  const I128 dx = I128{to.X} - from.X;
  const I128 dy = I128{to.Y} - from.Y;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = Abs(dx) >= Abs(dy);
  const I128 u0 = xMajor ? from.X : from.Y;
  const I128 v0 = xMajor ? from.Y : from.X;
  const I128 du = xMajor ? dx : dy;
  const I128 dv = xMajor ? dy : dx;
  const int uSize = xMajor ? before.width : before.height;
  const int vSize = xMajor ? before.height : before.width;
  const U128 n = Abs(du);
  const U128 m = Abs(dv);
  for (int u = 0; u < uSize; ++u) {
    const I128 i = du > 0 ? u - u0 : u0 - u;
    if (i < 0 || static_cast<U128>(i) >= n) continue;
    const U128 product = m * static_cast<U128>(i);  // < 2^128
    const U128 whole = product / n;
    const U128 rest = product % n;
    // For a negative d the smaller integer is the one further from zero.
    const bool roundUp = dv >= 0 ? 2 * rest > n : 2 * rest >= n;
    const I128 offset = static_cast<I128>(whole) + (roundUp ? 1 : 0);
    const I128 v = dv >= 0 ? v0 + offset : v0 - offset;
    if (v < 0 || v >= vSize) continue;
    expected(xMajor ? u : v, xMajor ? v : u) = pen;
  }
}

UNCOVERED void CheckLine(const Scene& scene, TColor sentinel, TPoint from, TPoint to, TColor pen) {
  const Image& before = scene.buffers->before;
  const Image& after = scene.buffers->after;
  const Image& painted = scene.buffers->painted;
  const I128 dx = I128{to.X} - from.X;
  const I128 dy = I128{to.Y} - from.Y;
  const bool xMajor = Abs(dx) >= Abs(dy);
  const int uSize = xMajor ? after.width : after.height;
  std::vector<int> minor(static_cast<std::size_t>(uSize), -1);
  for (int y = 0; y < painted.height; ++y) {
    for (int x = 0; x < painted.width; ++x) {
      const std::uint32_t c = painted(x, y);
      if (c == sentinel) continue;
      if (c != pen) Fail(scene, "line pixel " + At(x, y) + " is " + Hex(c) + ", not the pen colour " + Hex(pen));
      if (x < std::min(from.X, to.X) || x > std::max(from.X, to.X) || y < std::min(from.Y, to.Y) ||
          y > std::max(from.Y, to.Y)) {
        Fail(scene, "line pixel " + At(x, y) + " outside the box of its end points");
      }
      int& slot = minor[static_cast<std::size_t>(xMajor ? x : y)];
      if (slot >= 0)
        Fail(scene, std::string("two line pixels in ") + (xMajor ? "column " : "row ") + Str(xMajor ? x : y));
      slot = xMajor ? y : x;
    }
  }
  // The visible part is one run of consecutive steps, each 0 or 1 along the
  // minor axis, in the line's direction.
  const I128 du = xMajor ? dx : dy;
  const I128 dv = xMajor ? dy : dx;
  const int step = dv == 0 ? 0 : ((du > 0) == (dv > 0) ? 1 : -1);
  int previous = -1;
  bool ended = false;
  for (int u = 0; u < uSize; ++u) {
    const int v = minor[static_cast<std::size_t>(u)];
    if (v < 0) {
      ended = ended || previous >= 0;
      continue;
    }
    if (ended) Fail(scene, "the visible line has a gap before " + std::string(xMajor ? "column " : "row ") + Str(u));
    if (previous >= 0 && v != previous && v != previous + step) {
      Fail(scene,
           "the line jumps from " + Str(previous) + " to " + Str(v) + " at " + (xMajor ? "column " : "row ") + Str(u));
    }
    previous = v;
  }
  Image& expected = scene.buffers->expected;
  ExpectedLine(before, from, to, pen, expected);
  if (after != expected) Fail(scene, "the line's pixels differ from its rounding rule", &expected, &after);
}

// ---------------------------------------------------------------- fills

UNCOVERED void CheckFill(const Scene& scene, const Op& op, TColor brush) {
  const Image& before = scene.buffers->before;
  const Image& after = scene.buffers->after;
  Image& expected = scene.buffers->expected;
  expected = before;
  const int left = Clamp(std::min(op.v[0], op.v[2]), 0, before.width);
  const int right = Clamp(std::max(op.v[0], op.v[2]), 0, before.width);
  const int top = Clamp(std::min(op.v[1], op.v[3]), 0, before.height);
  const int bottom = Clamp(std::max(op.v[1], op.v[3]), 0, before.height);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) expected(x, y) = brush;
  }
  if (after != expected) Fail(scene, "the fill differs from its clipped rectangle", &expected, &after);
}

// ---------------------------------------------------------------- ellipses

struct Box {
  I128 l, t, r, b;  // right column and bottom row excluded
};

Box Normalised(const Op& op) {
  return {std::min(op.v[0], op.v[2]), std::min(op.v[1], op.v[3]), std::max(op.v[0], op.v[2]),
          std::max(op.v[1], op.v[3])};
}

// The box's ellipse drawn by the plain walk of ZinglWalk.h; then in each row
// the pixels strictly between the outermost outline pixels in the brush
// colour, the outline in the pen's.
// Both sides at least 3.
UNCOVERED void WalkedEllipse(const Image& before, const Box& box, TColor pen, TColor brush, Image& expected,
                             std::vector<std::uint8_t>& outline) {
  const std::size_t rows = static_cast<std::size_t>(before.height);
  std::vector<I128> rowMin(rows), rowMax(rows);
  std::vector<std::uint8_t> rowUsed(rows);
  outline.assign(before.pixels.size(), 0);
  const auto plot = [&](I128 x, I128 y) UNCOVERED {
    if (y < 0 || y >= before.height) return;
    const std::size_t row = static_cast<std::size_t>(y);
    rowMin[row] = rowUsed[row] ? std::min(rowMin[row], x) : x;
    rowMax[row] = rowUsed[row] ? std::max(rowMax[row], x) : x;
    rowUsed[row] = 1;
    if (x >= 0 && x < before.width) outline[before.Index(x, y)] = 1;
  };

  const I128 middle = box.t + (box.b - box.t) / 2, odd = (box.b - box.t - 1) & 1;
  WalkQuadrant(static_cast<std::uint64_t>(box.r - box.l - 1), static_cast<std::uint64_t>(box.b - box.t - 1),
               [&](I128 i, I128 j) UNCOVERED {
                 plot(box.r - 1 - i, middle + j);
                 plot(box.l + i, middle + j);
                 plot(box.l + i, middle - odd - j);
                 plot(box.r - 1 - i, middle - odd - j);
               });

  expected = before;
  for (int y = 0; y < before.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y);
    if (!rowUsed[row]) continue;
    const int from = Clamp(rowMin[row] + 1, 0, before.width);
    const int to = Clamp(rowMax[row], 0, before.width);
    for (int x = from; x < to; ++x) expected(x, y) = brush;
  }
  for (std::size_t k = 0; k < outline.size(); ++k) {
    if (outline[k]) expected.pixels[k] = pen;
  }
}

// Unsigned integers of 320 bits: the terms of the ellipse equation reach 2^262.
class Wide {
 public:
  explicit Wide(U128 v = 0) {
    limb_[0] = static_cast<std::uint64_t>(v);
    limb_[1] = static_cast<std::uint64_t>(v >> 64);
  }
  UNCOVERED friend Wide operator*(const Wide& p, const Wide& q) {
    Wide r;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      if (p.limb_[i] == 0) continue;
      std::uint64_t carry = 0;
      for (std::size_t j = 0; i + j < kLimbs; ++j) {
        const U128 t = static_cast<U128>(p.limb_[i]) * q.limb_[j] + r.limb_[i + j] + carry;
        r.limb_[i + j] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
      }
    }
    return r;
  }
  UNCOVERED friend Wide operator+(const Wide& p, const Wide& q) {
    Wide r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      const U128 t = static_cast<U128>(p.limb_[i]) + q.limb_[i] + carry;
      r.limb_[i] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    return r;
  }
  UNCOVERED friend bool operator<=(const Wide& p, const Wide& q) {
    for (std::size_t i = kLimbs; i-- > 0;) {
      if (p.limb_[i] != q.limb_[i]) return p.limb_[i] < q.limb_[i];
    }
    return true;
  }

 private:
  static constexpr std::size_t kLimbs = 5;
  std::array<std::uint64_t, kLimbs> limb_{};
};

// The true ellipse of a box: through the centres of its outermost pixels,
// b^2 X^2 + a^2 Y^2 = a^2 b^2 with X = 2x - (l + r - 1), Y = 2y - (t + b - 1),
// a = r - l - 1 and b = b - t - 1, all in half pixels.
class TrueEllipse {
 public:
  explicit TrueEllipse(const Box& box)
      : cx2_(box.l + box.r - 1),
        cy2_(box.t + box.b - 1),
        a2_(Square(static_cast<U128>(box.r - box.l - 1))),
        b2_(Square(static_cast<U128>(box.b - box.t - 1))),
        a2b2_(a2_ * b2_) {}

  // Whether the square of kBandPixels around (x, y) reaches inside the curve
  // (or onto it), and whether it reaches outside (or onto it).
  struct Reach {
    bool inside;
    bool outside;
  };
  UNCOVERED Reach Around(I128 x, I128 y) const {
    const I128 d = 2 * kBandPixels;
    const U128 ax = Abs(2 * x - cx2_);
    const U128 ay = Abs(2 * y - cy2_);
    const U128 ud = static_cast<U128>(d);
    const Wide nearest = b2_ * Square(ax > ud ? ax - ud : 0) + a2_ * Square(ay > ud ? ay - ud : 0);
    const Wide farthest = b2_ * Square(ax + ud) + a2_ * Square(ay + ud);
    return {nearest <= a2b2_, a2b2_ <= farthest};
  }
  I128 CentreColumn() const { return cx2_ >= 0 ? cx2_ / 2 : -((1 - cx2_) / 2); }  // floor of the centre

 private:
  static Wide Square(U128 v) { return Wide(v) * Wide(v); }
  I128 cx2_, cy2_;
  Wide a2_, b2_, a2b2_;
};

UNCOVERED void CheckEllipseShape(const Scene& scene, const Image& painted, TColor sentinel, const Box& box, TColor pen,
                                 TColor brush) {
  const int left = Clamp(box.l, 0, painted.width), right = Clamp(box.r, 0, painted.width);
  const int top = Clamp(box.t, 0, painted.height), bottom = Clamp(box.b, 0, painted.height);
  const TrueEllipse curve(box);
  const I128 centre = curve.CentreColumn();
  const I128 cy2 = box.t + box.b - 1;

  // Mirror symmetry, wherever a pixel and its image are both visible: the
  // columns x whose image l + r - 1 - x is visible too, and likewise rows.
  const I128 cx2 = box.l + box.r - 1;
  const int mirrorLeft = std::max(left, Clamp(cx2 - (painted.width - 1), 0, painted.width));
  const int mirrorRight = std::min(right, Clamp(cx2 + 1, 0, painted.width));
  for (int y = top; y < bottom; ++y) {
    const I128 my = cy2 - y;
    for (int x = mirrorLeft; x < mirrorRight; ++x) {
      const int mx = static_cast<int>(cx2 - x);
      if (painted(mx, y) != painted(x, y)) {
        Fail(scene, "the ellipse is not left-right symmetric: " + At(x, y) + " is " + Hex(painted(x, y)) + ", " +
                        At(mx, y) + " is " + Hex(painted(mx, y)));
      }
    }
    if (my < top || my >= bottom) continue;
    for (int x = left; x < right; ++x) {
      if (painted(x, my) != painted(x, y)) {
        Fail(scene, "the ellipse is not top-bottom symmetric: " + At(x, y) + " is " + Hex(painted(x, y)) + ", " +
                        At(x, my) + " is " + Hex(painted(x, my)));
      }
    }
  }

  // Each row: outline, fill, outline, as far as it is visible, with
  // unpainted pixels only outside; its extent grows towards the middle row;
  // the centre column is in every row but the box's first and last, which
  // the walk may not reach.
  enum Class { kUnpainted, kPen, kBrush };
  const auto classOf = [&](std::uint32_t c) UNCOVERED {
    if (c == sentinel) return kUnpainted;
    return c == pen ? kPen : kBrush;
  };
  int lastRow = -1, lastFirst = 0, lastEnd = 0;
  bool rowsEnded = false;
  for (int y = top; y < bottom; ++y) {
    const auto row = [y] { return "row " + Str(y) + " of the ellipse "; };
    // 0 start, 1 unpainted, 2 outline, 3 fill, 4 outline, 5 unpainted
    int phase = 0;
    int first = -1, end = -1;  // painted columns [first, end)
    for (int x = left; x < right; ++x) {
      const Class c = classOf(painted(x, y));
      static constexpr int kNext[6][3] = {
          {1, 2, 3}, {1, 2, -1}, {5, 2, 3}, {-1, 4, 3}, {5, 4, -1}, {5, -1, -1},
      };
      int next = kNext[phase][c];
      // The fill can only begin or end the visible row where the box is cut.
      if (phase == 0 && c == kBrush && box.l >= 0) next = -1;
      if (next < 0) Fail(scene, row() + "is not outline, fill, outline at " + At(x, y));
      phase = next;
      if (c != kUnpainted) {
        if (first < 0) first = x;
        end = x + 1;
      }
    }
    if (phase == 3 && box.r <= painted.width) Fail(scene, row() + "ends in fill at the box's right edge");
    for (I128 cx = centre; cx <= centre + 1 && cx <= box.l + box.r - 1 - centre; ++cx) {
      if (y > box.t && y < box.b - 1 && painted.Contains(cx, y) && classOf(painted(cx, y)) == kUnpainted) {
        Fail(scene, row() + "lacks the centre pixel " + At(cx, y));
      }
    }
    if (first < 0) {
      rowsEnded = rowsEnded || lastRow >= 0;
      continue;
    }
    if (rowsEnded) Fail(scene, row() + "is painted after an empty row");
    if (lastRow >= 0) {
      const bool inward = Abs(2 * I128{y} - cy2) < Abs(2 * I128{lastRow} - cy2);
      const bool outward = Abs(2 * I128{y} - cy2) > Abs(2 * I128{lastRow} - cy2);
      if ((inward && (first > lastFirst || end < lastEnd)) || (outward && (first < lastFirst || end > lastEnd))) {
        Fail(scene, row() + "spans columns " + Str(first) + ".." + Str(end - 1) + ", the row before " + Str(lastFirst) +
                        ".." + Str(lastEnd - 1) + ": not widening towards the middle");
      }
    }
    lastRow = y;
    lastFirst = first;
    lastEnd = end;

    // Against the true ellipse, at the pixels of each run that could stray
    // furthest: its ends and the one nearest the centre column.
    int runStart = left;
    for (int x = left; x < right; ++x) {
      if (x + 1 < right && classOf(painted(x + 1, y)) == classOf(painted(x, y))) continue;
      const Class c = classOf(painted(x, y));
      const I128 candidates[] = {runStart, x, std::clamp<I128>(centre, runStart, x),
                                 std::clamp<I128>(centre + 1, runStart, x)};
      for (const I128 cx : candidates) {
        const TrueEllipse::Reach reach = curve.Around(cx, y);
        const bool ok = c == kUnpainted ? reach.outside
                                        : (c == kPen && pen != brush ? reach.inside && reach.outside : reach.inside);
        if (!ok) {
          Fail(scene, "ellipse pixel " + At(cx, y) + (c == kUnpainted ? " is unpainted" : " is painted") +
                          " but lies more than " + Str(kBandPixels) + " pixels " +
                          (reach.inside ? "inside" : "outside") + " the true ellipse");
        }
      }
      runStart = x + 1;
    }
  }
}

UNCOVERED void CheckEllipse(const Scene& scene, TColor sentinel, const Op& op, TColor pen, TColor brush) {
  const Image& before = scene.buffers->before;
  const Image& after = scene.buffers->after;
  const Image& painted = scene.buffers->painted;
  Image& expected = scene.buffers->expected;
  const Box box = Normalised(op);
  for (int y = 0; y < painted.height; ++y) {
    for (int x = 0; x < painted.width; ++x) {
      const std::uint32_t c = painted(x, y);
      if (c == sentinel) continue;
      if (x < box.l || x >= box.r || y < box.t || y >= box.b) {
        Fail(scene, "ellipse pixel " + At(x, y) + " outside its box [" + Str(box.l) + ", " + Str(box.r) + ") x [" +
                        Str(box.t) + ", " + Str(box.b) + ")");
      }
      if (c != pen && c != brush)
        Fail(scene, "ellipse pixel " + At(x, y) + " is " + Hex(c) + ", neither pen nor brush");
    }
  }
  const I128 w = box.r - box.l, h = box.b - box.t;
  if (w == 0 || h == 0 || (w == 1 && h == 1)) {
    if (after != before) Fail(scene, "an empty ellipse box painted pixels", &before, &after);
    return;
  }
  if (w <= 2 || h <= 2) {  // all outline
    expected = before;
    for (int y = Clamp(box.t, 0, before.height); y < Clamp(box.b, 0, before.height); ++y) {
      for (int x = Clamp(box.l, 0, before.width); x < Clamp(box.r, 0, before.width); ++x) expected(x, y) = pen;
    }
    if (after != expected) Fail(scene, "a thin ellipse is not its whole box in the pen colour", &expected, &after);
    return;
  }
  CheckEllipseShape(scene, painted, sentinel, box, pen, brush);
  if (w <= kWalkedSide && h <= kWalkedSide) {
    WalkedEllipse(before, box, pen, brush, expected, scene.buffers->marks);
    if (after != expected) Fail(scene, "the ellipse differs from the walk of its outline", &expected, &after);
  }
}

// ---------------------------------------------------------------- running

template <class F>
double CpuMs(F&& f) {
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  f();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

void Apply(TCanvas& canvas, const Op& op) {
  switch (op.kind) {
    case Kind::kLineTo: canvas.LineTo(op.v[0], op.v[1]); break;
    case Kind::kEllipse: canvas.Ellipse(op.v[0], op.v[1], op.v[2], op.v[3]); break;
    case Kind::kFillRect: canvas.FillRect(TRect{op.v[0], op.v[1], op.v[2], op.v[3]}); break;
    default: break;
  }
}

// Clipping never moves a pixel: the box moved by (dx, dy) paints the same
// pixels moved by (dx, dy), wherever both are visible. The two drawings start
// at different rows of the outline, which for a huge box the canvas finds
// without walking, each in its own way.
UNCOVERED void CheckEllipseMoved(Scene& scene, TColor sentinel, const Op& op) {
  const int dx = op.move[0], dy = op.move[1];
  if (dx == 0 && dy == 0) return;
  Op moved = op;
  for (std::size_t k = 0; k < 4; ++k) {
    const I128 v = I128{op.v[k]} + (k % 2 == 0 ? dx : dy);
    if (v < kMin || v > kMax) return;
    moved.v[k] = static_cast<std::int64_t>(v);
  }
  Fill(*scene.scratch, sentinel);
  Apply(scene.scratch->Canvas(), moved);
  Image& there = scene.buffers->expected;
  Copy(*scene.scratch, there);
  const Image& here = scene.buffers->painted;
  for (int y = std::max(0, -dy); y < std::min(here.height, here.height - dy); ++y) {
    for (int x = std::max(0, -dx); x < std::min(here.width, here.width - dx); ++x) {
      if (there(x + dx, y + dy) == here(x, y)) continue;
      Fail(scene, "the ellipse moved by (" + Str(dx) + ", " + Str(dy) +
                      ") does not paint the same pixels moved: " + At(x, y) + " is " + Hex(here(x, y)) + ", moved " +
                      At(x + dx, y + dy) + " is " + Hex(there(x + dx, y + dy)) + " (" + Hex(sentinel) + ": unpainted)");
    }
  }
}

// The slowest operation of each kind, for choosing kBudgetMs.
struct Slowest {
  double ms = 0;
  std::string what;
};
std::array<Slowest, 4> slowest;

void PrintSlowest() {
  for (const Slowest& s : slowest) {
    if (!s.what.empty()) std::fprintf(stderr, "slowest: %.3f ms  %s\n", s.ms, s.what.c_str());
  }
}

UNCOVERED void Draw(Scene& scene, const Op& op) {
  TCanvas& canvas = scene.bitmap->Canvas();
  TCanvas& scratch = scene.scratch->Canvas();
  Buffers& buffers = *scene.buffers;
  const Image& before = buffers.before;
  Copy(*scene.bitmap, buffers.before);
  const TPoint penPos = canvas.PenPos();
  const TColor pen = canvas.Pen().Color;
  const TColor brush = canvas.Brush().Color;
  TColor sentinel = 0xFE000000;
  while (sentinel == pen || sentinel == brush) ++sentinel;
  Fill(*scene.scratch, sentinel);
  scratch.MoveTo(penPos.X, penPos.Y);
  scratch.Pen().Color = pen;
  scratch.Brush().Color = brush;

  scene.changes = 0;
  const double ms = std::min(CpuMs([&] { Apply(canvas, op); }), CpuMs([&] { Apply(scratch, op); }));
  const auto size = [&] { return std::to_string(before.width) + "x" + std::to_string(before.height); };
  if (ms > kBudgetMs) Fail(scene, "the operation took " + std::to_string(ms) + " ms of CPU time on " + size());
  Slowest& record = slowest[static_cast<std::size_t>(op.kind)];
  if (ms > record.ms) record = {ms, size() + "  " + Text(op)};

  const Image& after = buffers.after;
  const Image& painted = buffers.painted;
  Copy(*scene.bitmap, buffers.after);
  Copy(*scene.scratch, buffers.painted);
  Image& overlay = buffers.expected;
  overlay = before;
  for (std::size_t k = 0; k < overlay.pixels.size(); ++k) {
    if (painted.pixels[k] != sentinel) overlay.pixels[k] = painted.pixels[k];
  }
  if (after != overlay) {
    Fail(scene, "the same operation painted differently on a second bitmap (expected: as there)", &overlay, &after);
  }
  if (after != before && scene.changes == 0) Fail(scene, "pixels changed without OnChange");
  if (scene.changes > 1) Fail(scene, "OnChange called " + std::to_string(scene.changes) + " times for one operation");

  const TPoint penAfter = canvas.PenPos();
  const TPoint expectedPen = op.kind == Kind::kLineTo ? TPoint{op.v[0], op.v[1]} : penPos;
  if (penAfter != expectedPen) {
    Fail(scene, "the pen position is " + At(penAfter.X, penAfter.Y) + ", expected " + At(expectedPen.X, expectedPen.Y));
  }

  switch (op.kind) {
    case Kind::kLineTo: CheckLine(scene, sentinel, penPos, expectedPen, pen); break;
    case Kind::kEllipse:
      CheckEllipse(scene, sentinel, op, pen, brush);
      CheckEllipseMoved(scene, sentinel, op);
      break;
    case Kind::kFillRect: CheckFill(scene, op, brush); break;
    default: break;
  }
}

void Run(Scene& scene, const Op& op) {
  TCanvas& canvas = scene.bitmap->Canvas();
  switch (op.kind) {
    case Kind::kPen: canvas.Pen().Color = op.colour; return;
    case Kind::kBrush: canvas.Brush().Color = op.colour; return;
    case Kind::kMoveTo: {
      Buffers& buffers = *scene.buffers;
      Copy(*scene.bitmap, buffers.before);
      canvas.MoveTo(op.v[0], op.v[1]);
      Copy(*scene.bitmap, buffers.after);
      if (buffers.after != buffers.before) Fail(scene, "MoveTo changed pixels", &buffers.before, &buffers.after);
      if (canvas.PenPos() != TPoint{op.v[0], op.v[1]}) Fail(scene, "MoveTo did not move the pen there");
      return;
    }
    default: Draw(scene, op); return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("FUZZ_CANVAS_STATS") != nullptr) std::atexit(PrintSlowest);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const int width = Side(in);
  const int height = Side(in);
  static Buffers buffers;
  Scene scene;
  scene.buffers = &buffers;
  scene.bitmap = std::make_unique<TBitmap>(width, height);
  scene.scratch = std::make_unique<TBitmap>(width, height);
  scene.bitmap->Canvas().OnChange = [&scene] { ++scene.changes; };
  for (int k = 0; k < kMaxOps && !in.Empty(); ++k) {
    scene.ops.push_back(ReadOp(in, scene.bitmap->Canvas().PenPos(), width, height));
    Run(scene, scene.ops.back());
  }
  return 0;
}

#include "CanvasInput.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "ShapeChecks.h"

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

std::int64_t Saturate(Int128 v) { return v < kMin ? kMin : (v > kMax ? kMax : static_cast<std::int64_t>(v)); }

std::int64_t Saturate(long double v) {
  constexpr long double kLimit = 9223372036854775807.0L;  // rounds to 2^63
  if (!(v > -kLimit)) return kMin;                        // NaN too
  return v >= kLimit ? kMax : static_cast<std::int64_t>(v);
}

// Up to 8 pixels outside an axis of `extent` pixels.
Int128 Near(CanvasInput& in, int extent) {
  return -8 + static_cast<Int128>(in.Bytes(2) % static_cast<std::uint64_t>(extent + 17));
}

// A coordinate on an axis of `extent` pixels. Most lie near the bitmap or
// near the values where the arithmetic changes width; some are placed from
// `from`, the point the shape starts at, so that huge shapes still cross.
std::int64_t Coordinate(CanvasInput& in, int extent, std::int64_t from) {
  const std::uint8_t selector = in.Byte();
  const bool negative = (selector & 0x10) != 0;
  const auto near = [&] { return Near(in, extent); };
  const auto around = [&](Int128 magnitude) { return (negative ? -magnitude : magnitude) + in.Int8(); };
  const Int128 one = 1;
  switch (selector & 0x0F) {
    case 0:
    case 1:
    case 2:
    case 3: return Saturate(near());
    case 4: return Saturate(in.Int16());
    case 5: return Saturate(around(one << 31));
    case 6: return Saturate(around(one << 32));
    case 7: return Saturate(around(one << 62));
    case 8: return Saturate(Int128{kMin} + in.Byte());
    case 9: return Saturate(Int128{kMax} - in.Byte());
    case 10: return Saturate(around(one << (in.Byte() % 64)));
    case 11: return static_cast<std::int64_t>(in.Bytes(8));
    case 12: return Saturate(2 * near() - from);  // `from` mirrored through a point near the bitmap
    case 13: return Saturate(Int128{from} + in.Int8());
    case 14: return Saturate(-Int128{from} + in.Int8());
    default: return Saturate(Int128{from} + around(one << (in.Byte() % 64)));
  }
}

TColor Colour(CanvasInput& in) {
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

// A box from the corner (l, t) whose ellipse passes near a point by the
// bitmap, at an angle from a byte: huge ellipses whose outline, not just
// their fill, crosses the bitmap, at every slope.
void CrossingBox(CanvasInput& in, TPoint pen, int width, int height, CanvasOp& op) {
  const std::int64_t l = Coordinate(in, width, pen.X);
  const std::int64_t t = Coordinate(in, height, pen.Y);
  const long double x = static_cast<long double>(Near(in, width));
  const long double y = static_cast<long double>(Near(in, height));
  const long double angle = 2 * std::numbers::pi_v<long double> * (in.Byte() + 0.5L) / 256;
  const long double a = (x - static_cast<long double>(l)) / (1 + std::cos(angle));
  const long double b = (y - static_cast<long double>(t)) / (1 + std::sin(angle));
  op.v = {l, t, Saturate(static_cast<long double>(l) + 2 * a), Saturate(static_cast<long double>(t) + 2 * b)};
}

}  // namespace

int ReadSide(CanvasInput& in) {
  const std::uint8_t b = in.Byte();
  if (b < 0xF0) return b % 65;
  return 65 + static_cast<int>(in.Bytes(2) % 236);
}

CanvasOp ReadCanvasOp(CanvasInput& in, TPoint pen, int width, int height) {
  CanvasOp op;
  const int code = in.Byte() % 8;
  switch (code) {
    case 0: op.kind = CanvasOpKind::kMoveTo; break;
    case 1:
    case 2: op.kind = CanvasOpKind::kLineTo; break;
    case 3:
    case 4: op.kind = CanvasOpKind::kEllipse; break;
    case 5: op.kind = CanvasOpKind::kFillRect; break;
    case 6: op.kind = CanvasOpKind::kPen; break;
    default: op.kind = CanvasOpKind::kBrush; break;
  }
  if (op.kind == CanvasOpKind::kPen || op.kind == CanvasOpKind::kBrush) {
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
  if (op.kind == CanvasOpKind::kEllipse) {
    op.move[0] = static_cast<int>(in.Int8()) % (width / 2 + 1);
    op.move[1] = static_cast<int>(in.Int8()) % (height / 2 + 1);
  }
  return op;
}

std::string CanvasOpText(const CanvasOp& op) {
  const auto n = [&](int k) { return " " + std::to_string(op.v[static_cast<std::size_t>(k)]); };
  switch (op.kind) {
    case CanvasOpKind::kMoveTo: return "M" + n(0) + n(1);
    case CanvasOpKind::kLineTo: return "L" + n(0) + n(1);
    case CanvasOpKind::kEllipse:
      return "E" + n(0) + n(1) + n(2) + n(3) + "  (moved by " + std::to_string(op.move[0]) + ", " +
             std::to_string(op.move[1]) + ")";
    case CanvasOpKind::kFillRect: return "F" + n(0) + n(1) + n(2) + n(3);
    case CanvasOpKind::kPen: return "pen " + ColourText(op.colour);
    case CanvasOpKind::kBrush: return "brush " + ColourText(op.colour);
  }
  return "?";
}

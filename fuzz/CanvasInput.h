#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Int128.h"
#include "TColor.h"
#include "TRect.h"

// How fuzz_canvas reads its input: a byte for the width and one for the
// height (0..64, or 65..300 with two more bytes), then operations, each an
// opcode byte and its operands; a coordinate is a selector byte and a few
// bytes of payload (see Coordinate in CanvasInput.cpp). A missing byte reads
// as 0.

class CanvasInput {
 public:
  CanvasInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint64_t Bytes(int count) {
    std::uint64_t v = 0;
    for (int k = 0; k < count; ++k) v |= std::uint64_t{Byte()} << (8 * k);
    return v;
  }
  Int128 Int8() { return static_cast<std::int8_t>(Byte()); }
  Int128 Int16() { return static_cast<std::int16_t>(Bytes(2)); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

enum class CanvasOpKind : std::uint8_t { kMoveTo, kLineTo, kEllipse, kFillRect, kPen, kBrush };

struct CanvasOp {
  CanvasOpKind kind = CanvasOpKind::kMoveTo;
  std::array<std::int64_t, 4> v{};
  TColor colour = 0;
  std::array<int, 2> move{};  // ellipses: drawn once more, moved by this much
};

// A side of the bitmap.
int ReadSide(CanvasInput& in);

// The next operation, with the pen at `pen` on a width x height bitmap.
CanvasOp ReadCanvasOp(CanvasInput& in, TPoint pen, int width, int height);

// The operation in the notation of tests/graphics/data, colours added.
std::string CanvasOpText(const CanvasOp& op);

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TBitmap.h"

struct TCanvasCall;

// One line of the canvas operations that the reference cases and the
// raster-replay tool are written in (tests/graphics/data/README.md):
//   S w h           a new white surface of w x h pixels, pen at (0, 0)
//   B               a black background: every row y, move to (0, y), line to (w, y)
//   M x y / L x y   move to / line to
//   E x1 y1 x2 y2   ellipse, black outline, white fill
//   F x1 y1 x2 y2   fill the rectangle white
//   P               print (only the tool does something with it)
struct RasterOperation {
  char code = 0;  // 'S', 'B', 'M', 'L', 'E', 'F' or 'P'
  std::int64_t n[4] = {};
  friend bool operator==(const RasterOperation&, const RasterOperation&) = default;
};

// The operation in the script's notation, for test messages: "L 10 20".
std::string RasterOperationText(const RasterOperation& operation);
// For GoogleTest's messages.
void PrintTo(const RasterOperation& operation, std::ostream* os);

// Surfaces larger than this on a side are refused, to keep a typo from
// allocating gigabytes.
inline constexpr std::int64_t kMaxRasterSide = 65536;

// Parses one operation; on failure returns false and says why in `error`.
bool ParseRasterOperation(std::string_view line, RasterOperation& operation, std::string& error);

// The same parse a byte at a time, for lines of any length: it holds the
// operation, not the line, and the line is wrong from the first word too many
// or the first byte that is no digit on, e.g. after three words of
// "L 1 1 1 ...". Words are separated by spaces and tabs.
class RasterOperationReader {
 public:
  // The next byte of the line, without its line break.
  void Add(char c);
  // At the end of the line: as ParseRasterOperation. Starts the next line.
  bool Finish(RasterOperation& operation, std::string& error);

 private:
  void endWord();

  enum class Fault { None, NotAnOperation, Unknown, Form };
  Fault fault_ = Fault::None;
  RasterOperation parsed_;
  std::size_t arity_ = 0;
  std::size_t words_ = 0;  // begun, the operation's letter included
  bool inWord_ = false;
  std::size_t letterBytes_ = 0;  // of the first word, counted up to 2
  // The number being read: its sign, whether it has a digit, its magnitude.
  bool negative_ = false;
  bool digits_ = false;
  std::uint64_t magnitude_ = 0;
};

// Applies the operation to `bitmap`: S replaces it, the others draw on it and
// need one; P does nothing. Returns false with a reason in `error` when there
// is no surface yet.
bool ApplyRasterOperation(const RasterOperation& operation, std::unique_ptr<TBitmap>& bitmap, std::string& error);

// The canvas calls of figures and of the program's window, written in the
// same operations: what a figure or a sequence of commands should draw.
using Call = RasterOperation;
using Calls = std::vector<RasterOperation>;

inline Call M(std::int64_t x, std::int64_t y) { return {'M', {x, y}}; }
inline Call L(std::int64_t x, std::int64_t y) { return {'L', {x, y}}; }
inline Call E(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) { return {'E', {x1, y1, x2, y2}}; }

// The call as an operation of the script.
Call CallOf(const TCanvasCall& call);

// The calls drawn on `bitmap`, or on a new white bitmap of width x height.
void Replay(TBitmap& bitmap, const Calls& calls);
std::unique_ptr<TBitmap> Replay(int width, int height, const Calls& calls);

// raster-replay: reads canvas operations on stdin, one per line, in the format
// of the reference cases (tests/graphics/data/README.md; S w h, B, M x y,
// L x y, E x1 y1 x2 y2, F x1 y1 x2 y2) and prints the surface as plain PBM
// between the lines #BEGIN and #END at every P. Blank lines and lines
// starting with # are skipped. A malformed line, a surface larger than
// kMaxArea pixels or a failed write stops the replay with a message naming
// the line's number on stderr and exit code 1.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "RasterScript.h"
#include "TBitmap.h"

namespace {

// 64 MiB of pixels, a 4096 x 4096 surface: far above any screen the program
// draws on, far below what makes a machine swap.
constexpr std::int64_t kMaxArea = std::int64_t{1} << 24;

// The input comes from outside: a message shows only the start of a line, and
// every byte that is not printable ASCII as \xNN, so that it cannot flood or
// steer the terminal.
constexpr std::size_t kQuotedBytes = 40;

std::string Quote(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : line.substr(0, kQuotedBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20U || byte > 0x7EU || c == '\\' || c == '"') {
      out += "\\x";
      out += kHex[byte >> 4U];
      out += kHex[byte & 0x0FU];
    } else {
      out += c;
    }
  }
  out += '"';
  if (line.size() > kQuotedBytes) out += "... (" + std::to_string(line.size()) + " bytes)";
  return out;
}

int Fail(long number, const std::string& why) {
  std::cerr << "raster-replay: line " << number << ": " << why << '\n';
  return 1;
}

// False as soon as a write fails.
bool PrintPbm(const TBitmap& bitmap, std::ostream& out) {
  out << "#BEGIN\nP1\n" << bitmap.Width() << ' ' << bitmap.Height() << '\n';
  std::string row;
  for (int y = 0; y < bitmap.Height() && out; ++y) {
    row.clear();
    for (int x = 0; x < bitmap.Width(); ++x) row += bitmap.Pixel(x, y) == clWhite ? '0' : '1';
    out << row << '\n';
  }
  out << "#END\n" << std::flush;
  return static_cast<bool>(out);
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::unique_ptr<TBitmap> bitmap;
  std::string line;
  for (long number = 1; std::getline(std::cin, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    RasterOperation operation;
    std::string error;
    if (!ParseRasterOperation(line, operation, error)) return Fail(number, error + ": " + Quote(line));
    if (operation.code == 'S') {
      const std::int64_t area = operation.n[0] * operation.n[1];
      if (area > kMaxArea) {
        return Fail(number, "a surface of " + std::to_string(operation.n[0]) + " x " + std::to_string(operation.n[1]) +
                                " pixels is larger than the limit of " + std::to_string(kMaxArea) + " pixels");
      }
      // The old surface goes before the new one is made, not after.
      bitmap.reset();
    }
    try {
      if (!ApplyRasterOperation(operation, bitmap, error)) return Fail(number, error + ": " + Quote(line));
    } catch (const std::bad_alloc&) {
      return Fail(number, "out of memory");
    }
    if (operation.code == 'P' && !PrintPbm(*bitmap, std::cout)) return Fail(number, "cannot write the output");
  }
  if (std::cin.bad()) {
    std::cerr << "raster-replay: cannot read the input\n";
    return 1;
  }
  return 0;
}

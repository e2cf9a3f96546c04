// raster-replay: reads canvas operations on stdin, one per line, in the format
// of the reference cases (tests/graphics/data/README.md; S w h, B, M x y,
// L x y, E x1 y1 x2 y2, F x1 y1 x2 y2) and prints the surface as plain PBM
// between the lines #BEGIN and #END at every P. Blank lines and lines
// starting with # are skipped. A malformed line stops the replay with a
// message naming its number on stderr and exit code 1.
#include <iostream>
#include <memory>
#include <string>

#include "RasterScript.h"
#include "TBitmap.h"

namespace {

void PrintPbm(const TBitmap& bitmap, std::ostream& out) {
  out << "#BEGIN\nP1\n" << bitmap.Width() << ' ' << bitmap.Height() << '\n';
  std::string row;
  for (int y = 0; y < bitmap.Height(); ++y) {
    row.clear();
    for (int x = 0; x < bitmap.Width(); ++x) row += bitmap.Pixel(x, y) == clWhite ? '0' : '1';
    out << row << '\n';
  }
  out << "#END\n";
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
    if (!ParseRasterOperation(line, operation, error) || !ApplyRasterOperation(operation, bitmap, error)) {
      std::cerr << "raster-replay: line " << number << ": " << error << ": " << line << '\n';
      return 1;
    }
    if (operation.code == 'P') PrintPbm(*bitmap, std::cout);
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

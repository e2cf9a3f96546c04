// canvas-page: our canvas in the benchmark's browser page (page/canvas.js).
// The page's script times a pass of ours (the shapes drawn on the bitmap, the
// bitmap made RGBA and put on a canvas) against the browser's own 2D canvas
// drawing the same shapes, which it reads from here.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "LineSets.h"
#include "Shapes.h"
#include "TBitmap.h"
#include "TCanvas.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

struct PageRow {
  std::string name;
  bool ellipses;
  std::vector<std::int64_t> lines;
  std::vector<Box> boxes;
  std::vector<double> numbers;  // the shapes for the page's script: x0 y0 x1 y1 or left top right bottom
};

// The benchmark's rows whose shapes lie on or about the surface: far lines and
// huge ellipses would meet the browser's single-precision geometry instead.
std::vector<PageRow> MakeRows() {
  std::vector<PageRow> rows;
  for (const LineSet& set : LineSets()) {
    if (set.name != "mixed lines" && set.name != "40000 long lines" && set.name != "10000 rectangles") continue;
    PageRow row{"lines: " + set.name, false, set.points, {}, {}};
    row.numbers.assign(set.points.begin(), set.points.end());
    rows.push_back(std::move(row));
  }
  const auto ellipses = [&rows](const std::string& name, const std::vector<Box>& boxes) {
    PageRow row{name, true, {}, boxes, {}};
    for (const Box& b : boxes)
      row.numbers.insert(row.numbers.end(), {double(b.left), double(b.top), double(b.right), double(b.bottom)});
    rows.push_back(std::move(row));
  };
  ellipses("ellipses: 500 mixed, filled", MixedBoxes(6, 500));
  ellipses("ellipses: 4000 of 5 to 250", CentredBoxes(13, 4000));
  return rows;
}

std::vector<PageRow>& Rows() {
  static std::vector<PageRow> rows = MakeRows();
  return rows;
}

TBitmap& Surface() {
  static TBitmap bitmap(kWidth, kHeight);
  return bitmap;
}

std::vector<std::uint8_t>& Rgba() {
  static std::vector<std::uint8_t> rgba(std::size_t{kWidth} * kHeight * 4);
  return rgba;
}

const PageRow* Find(int row) {
  return row >= 0 && row < static_cast<int>(Rows().size()) ? &Rows()[static_cast<std::size_t>(row)] : nullptr;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int bench_rows() { return static_cast<int>(Rows().size()); }

EMSCRIPTEN_KEEPALIVE const char* bench_name(int row) { return Find(row) ? Find(row)->name.c_str() : ""; }

EMSCRIPTEN_KEEPALIVE int bench_ellipses(int row) { return Find(row) && Find(row)->ellipses ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int bench_numbers(int row) { return Find(row) ? static_cast<int>(Find(row)->numbers.size()) : 0; }

EMSCRIPTEN_KEEPALIVE const double* bench_shapes(int row) { return Find(row) ? Find(row)->numbers.data() : nullptr; }

// A white surface, a black one-pixel pen and a white brush, as the program's.
EMSCRIPTEN_KEEPALIVE void bench_reset() {
  TCanvas& canvas = Surface().Canvas();
  canvas.Brush().Color = clWhite;
  canvas.FillRect({0, 0, kWidth, kHeight});
  canvas.Pen().Color = clBlack;
}

EMSCRIPTEN_KEEPALIVE void bench_draw(int row) {
  const PageRow* found = Find(row);
  if (!found) return;
  if (found->ellipses)
    Ellipses(Surface().Canvas(), found->boxes);
  else
    Lines(Surface().Canvas(), found->lines);
}

// The bitmap's 0x00RRGGBB pixels as the canvas takes them, opaque RGBA, as
// the image control does before its putImageData.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* bench_rgba() {
  std::uint8_t* rgba = Rgba().data();
  for (int y = 0; y < kHeight; ++y) {
    const std::uint32_t* source = Surface().ScanLine(y);
    for (int x = 0; x < kWidth; ++x, rgba += 4) {
      rgba[0] = static_cast<std::uint8_t>(source[x] >> 16);
      rgba[1] = static_cast<std::uint8_t>(source[x] >> 8);
      rgba[2] = static_cast<std::uint8_t>(source[x]);
      rgba[3] = 0xFF;
    }
  }
  return Rgba().data();
}

EMSCRIPTEN_KEEPALIVE int bench_black() {
  long black = 0;
  for (int y = 0; y < kHeight; ++y) black += std::count(Surface().ScanLine(y), Surface().ScanLine(y) + kWidth, clBlack);
  return static_cast<int>(black);
}
}

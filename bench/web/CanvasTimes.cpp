// canvas-times: times our canvas on the shapes of the benchmark's canvas
// rows, in whatever build it is compiled for, so that the WebAssembly build
// under node and the native one can be put side by side (compare.py). Plain
// C++ on the graphics library alone; prints one line per row:
//   name <TAB> milliseconds per pass (median) <TAB> black pixels after one pass
// With an argument N it times row N alone (from 0), with --list it names the rows.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "LineSets.h"
#include "Shapes.h"
#include "TBitmap.h"
#include "TCanvas.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kSamples = 15;
constexpr double kMinSampleSeconds = 0.02;
// Untimed passes first: node compiles WebAssembly quickly at first and then
// again, optimised, for the functions that run often.
constexpr double kWarmUpSeconds = 0.3;

using Clock = std::chrono::steady_clock;

// Which rows run: all (-1), one, or none but their names listed.
int onlyRow = -1;
bool listOnly = false;
int rowNumber = 0;

double SecondsPerPass(const std::function<void()>& pass) {
  const Clock::time_point warm = Clock::now();
  do pass();
  while (std::chrono::duration<double>(Clock::now() - warm).count() < kWarmUpSeconds);
  std::vector<double> samples;
  for (int s = 0; s < kSamples; ++s) {
    int passes = 0;
    const Clock::time_point start = Clock::now();
    std::chrono::duration<double> took{};
    do {
      pass();
      ++passes;
      took = Clock::now() - start;
    } while (took.count() < kMinSampleSeconds);
    samples.push_back(took.count() / passes);
  }
  std::nth_element(samples.begin(), samples.begin() + kSamples / 2, samples.end());
  return samples[kSamples / 2];
}

long Black(const TBitmap& bitmap) {
  long n = 0;
  for (int y = 0; y < bitmap.Height(); ++y) n += std::count(bitmap.ScanLine(y), bitmap.ScanLine(y) + kWidth, clBlack);
  return n;
}

// One pass on a white surface for the pixel count, then the timed passes.
void Row(const std::string& name, const std::function<void(TCanvas&)>& draw) {
  const int number = rowNumber++;
  if (listOnly) {
    std::printf("%s\n", name.c_str());
    return;
  }
  if (onlyRow >= 0 && number != onlyRow) return;
  TBitmap bitmap(kWidth, kHeight);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Pen().Color = clBlack;
  canvas.Brush().Color = clWhite;
  draw(canvas);
  const long black = Black(bitmap);
  const double seconds = SecondsPerPass([&] { draw(canvas); });
  std::printf("%s\t%.4f\t%ld\n", name.c_str(), seconds * 1000, black);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    listOnly = args[0] == "--list";
    if (!listOnly) onlyRow = std::stoi(args[0]);
  }
  // The line sets that pin down the line code's pixels are the benchmark's
  // mixed and far lines, long lines and rectangle outlines.
  for (const LineSet& set : LineSets()) {
    if (set.name == "int64 extremes") continue;  // no benchmark row
    Row("lines: " + set.name, [&](TCanvas& canvas) { Lines(canvas, set.points); });
  }
  const std::vector<Box> mixed = MixedBoxes(6, 500), centred = CentredBoxes(13, 4000);
  Row("ellipses: 500 mixed, filled", [&](TCanvas& canvas) { Ellipses(canvas, mixed); });
  Row("ellipses: 4000 of 5 to 250", [&](TCanvas& canvas) { Ellipses(canvas, centred); });
  for (const double scale : {1e3, 1e6, 1e12}) {
    const std::vector<Box> huge = CrossingBoxes(7, 200, scale);
    Row("ellipses: 200 crossing, axes about 10^" + std::to_string(std::lround(std::log10(scale))),
        [&](TCanvas& canvas) { Ellipses(canvas, huge); });
  }
  TColor color = clWhite;
  Row("fill: FillRect 600x400", [&](TCanvas& canvas) {
    color ^= 0xFFFFFF;
    canvas.Brush().Color = color;
    canvas.FillRect({0, 0, kWidth, kHeight});
  });
  return 0;
}

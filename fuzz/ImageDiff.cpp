/*
 * Compares two images pixel by pixel and reports to stderr: first a capped list and a total, then,
 * for small images, text grids whose letters are handed out while the rows are built, so the key
 * to them comes last.
 */
#include "ImageDiff.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ShapeChecks.h"

namespace {

// One character per colour, white '.' and black '#', the rest by first use.
class Legend {
 public:
  // A colour's index in colours_ fixes its letter, so entries are only appended, never reordered.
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
      std::fprintf(stderr, "  '%c' %s", Symbol(k), ColourText(colours_[k]).c_str());
    std::fprintf(stderr, "\n");
  }

 private:
  static char Symbol(std::size_t k) {
    static constexpr char kSymbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // sizeof counts the terminating NUL: k = 51 gives 'Z', and from k = 52 on colours share '?'.
    return k + 1 < sizeof kSymbols ? kSymbols[k] : '?';
  }
  std::vector<std::uint32_t> colours_;
};

}  // namespace

void PrintImageDiff(const Image& expected, const Image& actual) {
  int differing = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (expected(x, y) == actual(x, y)) continue;
      // Counts on past 20, so the total below stays complete.
      if (++differing <= 20) {
        std::fprintf(stderr, "  pixel (%d, %d): expected %s, got %s\n", x, y, ColourText(expected(x, y)).c_str(),
                     ColourText(actual(x, y)).c_str());
      }
    }
  }
  std::fprintf(stderr, "  %d pixels differ\n", differing);
  if (actual.width > 64 || actual.height > 64) return;
  Legend legend;
  // Aligns headings with columns: at width 20, "expected" (8 characters) gets 12 blanks and
  // "actual" (6) gets 14.
  const int pad = std::max(0, actual.width - 8);
  std::fprintf(stderr, "  expected%*s  actual%*s  differing\n", pad, "", pad + 2, "");
  for (int y = 0; y < actual.height; ++y) {
    std::string row = "  ";
    for (int x = 0; x < actual.width; ++x) row += legend.Of(expected(x, y));
    row += "  ";
    for (int x = 0; x < actual.width; ++x) row += legend.Of(actual(x, y));
    row += "  ";
    // Here '.' means equal, not white.
    for (int x = 0; x < actual.width; ++x) row += expected(x, y) == actual(x, y) ? '.' : 'X';
    std::fprintf(stderr, "%s\n", row.c_str());
  }
  legend.Print();
}

/*
 * Resamples a bitmap to its shown size by averaging areas, in integer arithmetic throughout. Rows
 * turns a range of bitmap rows into the shown rows they touch, and Scale computes such a band of
 * shown rows. For that it builds one Taps table per axis and weights each bitmap pixel by the
 * product of its column and row shares.
 */
#include "ShownBitmap.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "TBitmap.h"

namespace shown_bitmap {

namespace {

// Along one axis, in units of which a bitmap pixel is `shown` long and a
// shown pixel `source` long: the bitmap pixels each shown pixel covers and
// how much of each, whole numbers, so that a block is exact.
struct Taps {
  std::vector<std::size_t> first;   // per shown pixel, its first tap; one past the last closes
  std::vector<std::size_t> index;   // the bitmap pixel
  std::vector<std::int64_t> share;  // of `source`

  // With source 3 and shown 2, shown pixel 0 spans 0 to 3 and takes shares 2 and 1 of bitmap
  // pixels 0 and 1; shown pixel 1 takes 1 and 2 of pixels 1 and 2. The shares of one shown pixel
  // add up to source.
  Taps(int source, int shown, int from, int to) {
    for (int j = from; j < to; ++j) {
      first.push_back(index.size());
      const std::int64_t begin = std::int64_t{j} * source;
      const std::int64_t end = begin + source;
      for (std::int64_t x = begin / shown; x * shown < end && x < source; ++x) {
        index.push_back(static_cast<std::size_t>(x));
        share.push_back(std::min(end, (x + 1) * shown) - std::max(begin, x * shown));
      }
    }
    first.push_back(index.size());
  }
};

}  // namespace

TRows Rows(const TRows& rows, int bitmapHeight, int shownHeight) {
  if (rows.Empty() || bitmapHeight <= 0) return {};
  // Top rounds down and bottom rounds up, so partly covered shown rows are included: row 1 of 3,
  // shown on 2 rows, gives 0 to 2.
  const std::int64_t top = std::int64_t{std::max(rows.Top, 0)} * shownHeight / bitmapHeight;
  const std::int64_t bottom =
      (std::int64_t{std::min(rows.Bottom, bitmapHeight)} * shownHeight + bitmapHeight - 1) / bitmapHeight;
  return {static_cast<int>(top), static_cast<int>(std::min<std::int64_t>(bottom, shownHeight))};
}

void Scale(const TBitmap& bitmap, int width, int height, int top, int bottom, std::uint32_t* out) {
  if (width <= 0 || top >= bottom || bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
  const Taps columns(bitmap.Width(), width, 0, width);
  const Taps rows(bitmap.Height(), height, top, bottom);
  const std::int64_t area = std::int64_t{bitmap.Width()} * bitmap.Height();
  const auto shownWidth = static_cast<std::size_t>(width);
  std::vector<std::int64_t> sums(shownWidth * 3);
  for (std::size_t j = 0; j + 1 < rows.first.size(); ++j) {
    std::fill(sums.begin(), sums.end(), 0);
    for (std::size_t r = rows.first[j]; r < rows.first[j + 1]; ++r) {
      const std::uint32_t* line = bitmap.ScanLine(static_cast<int>(rows.index[r]));
      const std::int64_t rowShare = rows.share[r];
      for (std::size_t i = 0; i < shownWidth; ++i) {
        std::int64_t red = 0;
        std::int64_t green = 0;
        std::int64_t blue = 0;
        for (std::size_t c = columns.first[i]; c < columns.first[i + 1]; ++c) {
          const std::uint32_t pixel = line[columns.index[c]];
          const std::int64_t share = columns.share[c];
          red += share * ((pixel >> 16) & 0xFF);
          green += share * ((pixel >> 8) & 0xFF);
          blue += share * (pixel & 0xFF);
        }
        sums[3 * i] += rowShare * red;
        sums[3 * i + 1] += rowShare * green;
        sums[3 * i + 2] += rowShare * blue;
      }
    }
    // out begins with shown row top, not row 0, and its rows follow without padding.
    std::uint32_t* shown = out + j * shownWidth;
    for (std::size_t i = 0; i < shownWidth; ++i) {
      // The weights of one shown pixel sum to area, so the quotient stays within 0 to 255; adding
      // half of area rounds to nearest.
      const auto mean = [&](std::size_t k) { return static_cast<std::uint32_t>((sums[3 * i + k] + area / 2) / area); };
      shown[i] = (mean(0) << 16) | (mean(1) << 8) | mean(2);
    }
  }
}

}  // namespace shown_bitmap

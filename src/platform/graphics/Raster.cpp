#include "Raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "RowFill.h"

namespace raster {
namespace {

// Sets the pixels x1 .. x2 (both included) of the row that lie on the surface.
void Span(const Surface& surface, std::uint32_t* row, std::int64_t x1, std::int64_t x2, std::uint32_t color) {
  x1 = std::max<std::int64_t>(x1, 0);
  x2 = std::min<std::int64_t>(x2, surface.width - 1);
  if (x1 > x2) return;
  Fill(row + static_cast<std::size_t>(x1), static_cast<std::size_t>(x2 - x1) + 1, color);
}

}  // namespace

TRows FillRect(const Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
               std::uint32_t color) {
  const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), 0);
  const std::int64_t right = std::min<std::int64_t>(std::max(x1, x2), surface.width);
  const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::max(y1, y2), surface.height);
  if (left >= right || top >= bottom) return {};  // right - 1 could leave int64 otherwise
  for (std::int64_t y = top; y < bottom; ++y) Span(surface, Row(surface, y), left, right - 1, color);
  return {static_cast<int>(top), static_cast<int>(bottom)};
}

}  // namespace raster

/*
 * Draws bitmaps as text, builds them from text, and compares two of them for a test's failure
 * message. BitmapText and the whole-bitmap BitmapRows go through the region version, which clips
 * and turns each pixel into a character with PixelChar. BitmapsEqual checks the sizes, then the
 * memory, and walks the pixels only when the memory differs. The window in its report is cut with
 * the same BitmapRows.
 */
#include "BitmapCompare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

constexpr int kWindowWidth = 48;
constexpr int kWindowHeight = 24;
// Differing pixels beyond this number are still counted, but not listed.
constexpr int kListed = 8;

// Six digits are a minimum: a value above FFFFFF prints up to eight, which still fit the buffer.
std::string Hex(TColor color) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color));
  return text;
}

}  // namespace

char PixelChar(TColor color) {
  if (color == clBlack) return '#';
  if (color == clWhite) return '.';
  return 'o';
}

std::vector<std::string> BitmapRows(const TBitmap& bitmap) {
  return BitmapRows(bitmap, TRect{0, 0, bitmap.Width(), bitmap.Height()});
}

// A region from column -2 to 3 on a bitmap ten wide gives rows of three characters, x = 0 .. 2. An
// empty or inverted height gives no rows, while an empty width gives one empty string per row.
std::vector<std::string> BitmapRows(const TBitmap& bitmap, const TRect& region) {
  // The limits are clipped in 64 bits, so the casts to int in the loop only see positions inside
  // the bitmap.
  const std::int64_t left = std::max<std::int64_t>(region.Left, 0);
  const std::int64_t top = std::max<std::int64_t>(region.Top, 0);
  const std::int64_t right = std::min<std::int64_t>(region.Right, bitmap.Width());
  const std::int64_t bottom = std::min<std::int64_t>(region.Bottom, bitmap.Height());
  std::vector<std::string> rows;
  for (std::int64_t y = top; y < bottom; ++y) {
    std::string row;
    for (std::int64_t x = left; x < right; ++x) row += PixelChar(bitmap.Pixel(static_cast<int>(x), static_cast<int>(y)));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string BitmapText(const TBitmap& bitmap) {
  std::string text;
  for (const std::string& row : BitmapRows(bitmap)) text += row + '\n';
  return text;
}

std::unique_ptr<TBitmap> BitmapFromRows(const std::vector<std::string>& rows) {
  std::size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  auto bitmap = std::make_unique<TBitmap>(static_cast<int>(width), static_cast<int>(rows.size()));
  // Only characters that exist are written; the rest of a short row keeps the colour of a new
  // bitmap.
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const TColor color = c == '#' ? clBlack : (c == '.' ? clWhite : 0x808080);
      bitmap->SetPixel(static_cast<int>(x), static_cast<int>(y), color);
    }
  }
  return bitmap;
}

::testing::AssertionResult BitmapsEqual(const TBitmap& expected, const TBitmap& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
    return ::testing::AssertionFailure() << "bitmap sizes differ: expected " << expected.Width() << " x "
                                         << expected.Height() << ", actual " << actual.Width() << " x "
                                         << actual.Height();
  }
  // Equal bitmaps, the common case, cost one comparison of their memory.
  const auto bytes = static_cast<std::size_t>(expected.Width()) * static_cast<std::size_t>(expected.Height()) *
                     sizeof(std::uint32_t);
  // The size test comes first, so memcmp never gets the pointers of a bitmap without pixels.
  if (bytes == 0 || std::memcmp(expected.Bits(), actual.Bits(), bytes) == 0) return ::testing::AssertionSuccess();
  long long differing = 0;
  int firstX = -1;
  int firstY = -1;
  std::ostringstream listed;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      const TColor e = expected.Pixel(x, y);
      const TColor a = actual.Pixel(x, y);
      if (e == a) continue;
      // The scan goes row by row, so the first difference is the topmost one, and the leftmost in
      // its row.
      if (differing == 0) {
        firstX = x;
        firstY = y;
      }
      if (differing < kListed) {
        listed << "  (" << x << ", " << y << "): expected " << Hex(e) << " '" << PixelChar(e) << "', actual "
               << Hex(a) << " '" << PixelChar(a) << "'\n";
      }
      ++differing;
    }
  }
  // The memory differs, so some pixel does: Pixel reads the stored value as it is.

  // A window around the first difference, as far as the bitmap allows.
  const int width = std::min(kWindowWidth, expected.Width());
  const int height = std::min(kWindowHeight, expected.Height());
  // The first difference is centred across the window but sits a quarter of the way down, as no
  // row above it differs. At (300, 200) in a 600 x 400 bitmap the window covers columns 276 .. 323
  // and rows 194 .. 217. Near an edge it is shifted, not shortened; width and height never exceed
  // the bitmap, so the upper limit of clamp is never below 0.
  const int left = std::clamp(firstX - width / 2, 0, expected.Width() - width);
  const int top = std::clamp(firstY - height / 4, 0, expected.Height() - height);
  const TRect window{left, top, left + width, top + height};
  const std::vector<std::string> e = BitmapRows(expected, window);
  const std::vector<std::string> a = BitmapRows(actual, window);

  std::ostringstream message;
  message << differing << " of " << static_cast<long long>(expected.Width()) * expected.Height()
          << " pixels differ, the first ones:\n"
          << listed.str();
  if (differing > kListed) message << "  ...\n";
  message << "columns " << left << " .. " << left + width - 1 << ", rows " << top << " .. " << top + height - 1
          << "; expected | actual | X where they differ:\n";
  for (int row = 0; row < height; ++row) {
    std::string marks(static_cast<std::size_t>(width), '.');
    for (std::size_t x = 0; x < marks.size(); ++x) {
      // Two different greys both print as 'o', so the pixels are compared as well as the
      // characters.
      if (e[static_cast<std::size_t>(row)][x] != a[static_cast<std::size_t>(row)][x] ||
          expected.Pixel(left + static_cast<int>(x), top + row) != actual.Pixel(left + static_cast<int>(x), top + row)) {
        marks[x] = 'X';
      }
    }
    char label[16];
    std::snprintf(label, sizeof label, "%5d ", top + row);
    message << label << e[static_cast<std::size_t>(row)] << " | " << a[static_cast<std::size_t>(row)] << " | "
            << marks << '\n';
  }
  return ::testing::AssertionFailure() << message.str();
}

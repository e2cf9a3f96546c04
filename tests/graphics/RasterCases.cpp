/*
 * Reads text files of reference cases and turns their lines into bitmaps that a test can compare.
 * LoadRasterCases splits a file into cases but keeps operation and expected lines as raw text, so
 * a malformed line inside a case surfaces only when that case is used. ReplayOperations draws the
 * operations, and the size of its bitmap is what ExpectedBitmap needs to read the expected rows.
 * Loading reports trouble in a case's error field, while the two bitmap functions throw
 * std::runtime_error.
 */
#include "RasterCases.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "BitmapCompare.h"
#include "RasterScript.h"

#ifndef ZEICHNEN_RASTER_DATA_DIR
#error "ZEICHNEN_RASTER_DATA_DIR must name the folder of the reference cases"
#endif

namespace {

constexpr std::size_t kMaxNameLength = 40;

// Letters and digits stay, a minus sign before a digit becomes 'm', every
// other run of characters one '_': "line-ring -9,-3" is line_ring_m9_m3.
std::string Sanitise(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A '-' right after a letter or digit is a separator, not a sign: "3-4" gives 3_4, while "3
    // -4" gives 3_m4.
    const bool minus = c == '-' && i + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[i + 1])) &&
                       (i == 0 || !std::isalnum(static_cast<unsigned char>(name[i - 1])));
    if (minus) {
      if (!out.empty() && out.back() != '_') out += '_';
      // The 0x80 bound keeps bytes of non-ASCII characters out, whatever isalnum says about them
      // in the current locale.
      out += 'm';
    } else if (c < 0x80 && std::isalnum(c)) {
      out += static_cast<char>(c);
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  // A name made only of punctuation leaves nothing, and GoogleTest needs a non-empty name.
  return out.empty() ? "unnamed" : out;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::int64_t Number(const std::string& word, const std::string& line) {
  std::int64_t value = 0;
  const char* end = word.data() + word.size();
  // The whole word must be consumed, so "12x" is refused, as are an empty word, a leading space or
  // '+', and a value beyond 64 bits.
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) throw std::runtime_error("not a number '" + word + "' in '" + line + "'");
  return value;
}

}  // namespace

std::vector<RasterCase> LoadRasterCases(const std::string& file) {
  const std::string path = std::string(ZEICHNEN_RASTER_DATA_DIR) + "/" + file;
  std::vector<RasterCase> cases;
  // Cases already read are dropped: the caller gets just the broken one.
  auto failure = [&](const std::string& message) {
    RasterCase broken;
    broken.file = file;
    broken.name = broken.testName = "unreadable";
    broken.error = path + ": " + message;
    return std::vector<RasterCase>{broken};
  };
  std::ifstream in(path);
  if (!in) return failure("cannot open");

  enum class Part { kOutside, kOperations, kExpected } part = Part::kOutside;
  std::map<std::string, int> uses;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // A file with CRLF line ends would otherwise never match "expect" or "end".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    switch (part) {
      case Part::kOutside:
        // Blank lines and '#' comments are skipped only between cases; inside a case they are
        // stored like other lines.
        if (line.empty() || line[0] == '#') break;
        if (line.rfind("case ", 0) != 0) return failure("line " + std::to_string(number) + ": expected 'case'");
        cases.emplace_back();
        cases.back().file = file;
        cases.back().name = line.substr(5);
        cases.back().line = number;
        part = Part::kOperations;
        break;
      case Part::kOperations:
        if (line == "expect") {
          part = Part::kExpected;
        } else {
          cases.back().operations.push_back(line);
        }
        break;
      case Part::kExpected:
        if (line == "end") {
          part = Part::kOutside;
        } else {
          cases.back().expected.push_back(line);
        }
        break;
    }
  }
  if (part != Part::kOutside) return failure("the last case has no 'end'");
  if (cases.empty()) return failure("no cases");
  for (RasterCase& c : cases) {
    // A scene's name is the whole scene: such long names give way to the
    // case's line in its file.
    const std::string sanitised = Sanitise(c.name);
    const std::string base = sanitised.size() <= kMaxNameLength ? sanitised : "line_" + std::to_string(c.line);
    // Repeats are numbered from the second on: dot, dot_2, dot_3.
    const int use = ++uses[base];
    c.testName = use == 1 ? base : base + "_" + std::to_string(use);
  }
  return cases;
}

std::unique_ptr<TBitmap> ReplayOperations(const std::vector<std::string>& operations) {
  std::unique_ptr<TBitmap> bitmap;
  for (const std::string& line : operations) {
    RasterOperation operation;
    std::string error;
    // The bitmap pointer starts out null and is handed to each operation in turn, so the order of
    // the lines matters.
    if (!ParseRasterOperation(line, operation, error) || !ApplyRasterOperation(operation, bitmap, error)) {
      throw std::runtime_error(std::string("'").append(line).append("': ").append(error));
    }
  }
  if (!bitmap) throw std::runtime_error("no S operation");
  return bitmap;
}

std::unique_ptr<TBitmap> ExpectedBitmap(const RasterCase& c, int width, int height) {
  // One row too few or a stray character makes the whole list count as runs, and a row of pixels
  // then fails for want of a colon.
  bool grid = static_cast<int>(c.expected.size()) == height && height > 0;
  for (const std::string& row : c.expected) {
    grid = grid && static_cast<int>(row.size()) == width && row.find_first_not_of("#.") == std::string::npos;
  }
  if (grid) return BitmapFromRows(c.expected);

  auto bitmap = std::make_unique<TBitmap>(width, height);
  for (const std::string& row : c.expected) {
    const std::size_t colon = row.find(':');
    if (colon == std::string::npos) throw std::runtime_error("expected row '" + row + "' is neither pixels nor runs");
    const std::int64_t y = Number(row.substr(0, colon), row);
    // Nothing after the colon means no runs, so that row stays as the new bitmap has it.
    for (const std::string& run : Words(row.substr(colon + 1))) {
      const std::size_t plus = run.find('+');
      if (plus == std::string::npos) throw std::runtime_error(std::string("run '").append(run).append("' in '").append(row).append("'"));
      const std::int64_t x = Number(run.substr(0, plus), row);
      const std::int64_t n = Number(run.substr(plus + 1), row);
      // With a width of 10, "7+3" fills columns 7 to 9 and is accepted, while "8+3" is refused.
      if (y < 0 || y >= height || x < 0 || n < 1 || x + n > width) throw std::runtime_error("run outside: '" + row + "'");
      for (std::int64_t k = 0; k < n; ++k) bitmap->SetPixel(static_cast<int>(x + k), static_cast<int>(y), clBlack);
    }
  }
  return bitmap;
}

// The test's name already tells the case; where it stands is what is left.
void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.file << ":" << c.line; }

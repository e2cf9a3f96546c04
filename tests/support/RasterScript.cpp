/*
 * Reads lines of the raster script into operations, writes operations back as text, and runs them
 * on a bitmap. ParseRasterOperation splits a line with Words and checks it against the form of its
 * letter; ApplyRasterOperation then makes the surface for S or hands the operation to Draw. Replay
 * calls Draw directly, so an S among its calls has no effect. The pen position stays in the
 * bitmap's canvas from one operation to the next, so their order matters.
 */
#include "RasterScript.h"

#include <charconv>
#include <ostream>
#include <vector>

#include "TCanvas.h"

namespace {

// The words are views into the line, so its text must outlive them. Only spaces and tabs separate:
// a carriage return stays part of its word, and "P\r" is refused as an operation.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave nothing after them; without this test they would add an
    // empty word and spoil the count.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool ParseRasterOperation(std::string_view line, RasterOperation& operation, std::string& error) {
  const std::vector<std::string_view> words = Words(line);
  if (words.empty() || words[0].size() != 1) {
    error = "expected an operation";
    return false;
  }
  const char code = words[0][0];
  // B and P keep the arity 0, so any word after them is an error.
  std::size_t arity = 0;
  const char* form = "";
  switch (code) {
    case 'S': arity = 2; form = "S width height"; break;
    case 'M': arity = 2; form = "M x y"; break;
    case 'L': arity = 2; form = "L x y"; break;
    case 'E': arity = 4; form = "E x1 y1 x2 y2"; break;
    case 'F': arity = 4; form = "F x1 y1 x2 y2"; break;
    case 'B': form = "B"; break;
    case 'P': form = "P"; break;
    default: error = "unknown operation"; return false;
  }
  RasterOperation parsed;
  parsed.code = code;
  bool good = words.size() == arity + 1;
  for (std::size_t k = 0; good && k < arity; ++k) {
    const std::string_view w = words[k + 1];
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), parsed.n[k]);
    // from_chars stops at the first character it can't use and reports overflow in ec. Comparing
    // the end as well refuses "10x", which would otherwise pass as 10.
    good = ec == std::errc() && end == w.data() + w.size();
  }
  if (!good) {
    error = std::string("expected ") + form + " with decimal 64-bit integers";
    return false;
  }
  // Both 0 and the limit itself are allowed. The check also guarantees that the sides fit the int
  // casts in ApplyRasterOperation.
  if (code == 'S' && (parsed.n[0] < 0 || parsed.n[1] < 0 || parsed.n[0] > kMaxRasterSide || parsed.n[1] > kMaxRasterSide)) {
    error = "surface sides must lie in 0 .. " + std::to_string(kMaxRasterSide);
    return false;
  }
  // The result is written only here, so a refused line leaves the caller's operation as it was.
  operation = parsed;
  return true;
}

namespace {

// Every operation but S and P, on an existing bitmap.
void Draw(const RasterOperation& operation, TBitmap& bitmap) {
  const std::int64_t* n = operation.n;
  TCanvas& canvas = bitmap.Canvas();
  switch (operation.code) {
    case 'B':
      for (int y = 0; y < bitmap.Height(); ++y) {
        canvas.MoveTo(0, y);
        canvas.LineTo(bitmap.Width(), y);
      }
      break;
    case 'M': canvas.MoveTo(n[0], n[1]); break;
    case 'L': canvas.LineTo(n[0], n[1]); break;
    case 'E': canvas.Ellipse(n[0], n[1], n[2], n[3]); break;
    case 'F': canvas.FillRect(TRect{n[0], n[1], n[2], n[3]}); break;
    default: break;
  }
}

}  // namespace

bool ApplyRasterOperation(const RasterOperation& operation, std::unique_ptr<TBitmap>& bitmap, std::string& error) {
  // The old bitmap is destroyed by the assignment, so references to it or its canvas end here.
  if (operation.code == 'S') {
    bitmap = std::make_unique<TBitmap>(static_cast<int>(operation.n[0]), static_cast<int>(operation.n[1]));
    return true;
  }
  if (!bitmap) {
    error = "no surface yet (S width height comes first)";
    return false;
  }
  Draw(operation, *bitmap);
  return true;
}

std::string RasterOperationText(const RasterOperation& operation) {
  std::string text(1, operation.code);
  // These counts must match the arities in ParseRasterOperation, so that the text can be parsed
  // back into the same operation.
  const std::size_t arity = operation.code == 'E' || operation.code == 'F' ? 4
                            : operation.code == 'S' || operation.code == 'M' || operation.code == 'L' ? 2
                                                                                                    : 0;
  for (std::size_t k = 0; k < arity; ++k) text += ' ' + std::to_string(operation.n[k]);
  return text;
}

void PrintTo(const RasterOperation& operation, std::ostream* os) { *os << RasterOperationText(operation); }

// For a move or a line only the first point is taken over and n[2] and n[3] stay 0, so the result
// compares equal to one written with M or L.
Call CallOf(const TCanvasCall& call) {
  switch (call.kind) {
    case TCanvasCall::Kind::MoveTo: return M(call.x1, call.y1);
    case TCanvasCall::Kind::LineTo: return L(call.x1, call.y1);
    case TCanvasCall::Kind::Ellipse: return E(call.x1, call.y1, call.x2, call.y2);
    case TCanvasCall::Kind::FillRect: break;
  }
  return {'F', {call.x1, call.y1, call.x2, call.y2}};
}

void Replay(TBitmap& bitmap, const Calls& calls) {
  // Draw never sets the brush, so a colour left by earlier drawing would otherwise carry over into
  // the fills.
  bitmap.Canvas().Brush().Color = clWhite;
  for (const Call& call : calls) Draw(call, bitmap);
}

std::unique_ptr<TBitmap> Replay(int width, int height, const Calls& calls) {
  auto bitmap = std::make_unique<TBitmap>(width, height);
  Replay(*bitmap, calls);
  return bitmap;
}

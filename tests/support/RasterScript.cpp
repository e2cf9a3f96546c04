/*
 * Reads drawing operations from lines of text, applies them to a bitmap and writes them back as
 * text. RasterOperationReader takes a line one character at a time and keeps only the state of the
 * current word, the numbers so far and the first fault; Finish turns that into an operation or a
 * message. ApplyRasterOperation then makes the surface or draws on it, while Replay draws a list
 * of calls directly through the same Draw.
 */
#include "RasterScript.h"

#include <ostream>
#include <vector>

#include "TCanvas.h"

namespace {

// The operation's arity and its form for the message, or null for no operation.
const char* FormOf(char code, std::size_t& arity) {
  // Set first, so that an unknown letter leaves 0 and not the arity of an earlier call.
  arity = 0;
  switch (code) {
    case 'S': arity = 2; return "S width height";
    case 'M': arity = 2; return "M x y";
    case 'L': arity = 2; return "L x y";
    case 'E': arity = 4; return "E x1 y1 x2 y2";
    case 'F': arity = 4; return "F x1 y1 x2 y2";
    case 'B': return "B";
    case 'P': return "P";
    default: return nullptr;
  }
}

constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63U;  // of a negative number; one less otherwise

}  // namespace

// The first fault stays and the rest of the line is skipped. Only space and tab part words, so a
// line end must not be passed in: it would count as a character of a word.
void RasterOperationReader::Add(char c) {
  if (fault_ != Fault::None) return;
  if (c == ' ' || c == '\t') {
    if (inWord_) endWord();
    return;
  }
  if (!inWord_) {
    inWord_ = true;
    ++words_;
    // Refuses a word too many as it begins, before its number could be stored past the operation's
    // own: "B 1" fails at the 1.
    if (words_ > 1 && words_ > arity_ + 1) {
      fault_ = Fault::Form;
      return;
    }
  }
  if (words_ == 1) {
    parsed_.code = c;
    // An operation is a single byte, so "M10" is no operation, not an M with a wrong form.
    if (++letterBytes_ > 1) fault_ = Fault::NotAnOperation;
    return;
  }
  // As std::from_chars reads a std::int64_t, the whole word.
  if (c == '-' && !negative_ && !digits_) {
    negative_ = true;
    return;
  }
  const std::uint64_t limit = negative_ ? kMaxMagnitude : kMaxMagnitude - 1;
  const auto digit = static_cast<std::uint64_t>(c - '0');
  // Tests before multiplying, so that magnitude_ cannot overflow. After 922337203685477580 a 7
  // still fits, as (limit - 7) / 10 is that same number; an 8 fits only after a minus sign.
  if (c < '0' || c > '9' || magnitude_ > (limit - digit) / 10) {
    fault_ = Fault::Form;
    return;
  }
  magnitude_ = magnitude_ * 10 + digit;
  digits_ = true;
}

void RasterOperationReader::endWord() {
  inWord_ = false;
  if (words_ == 1) {
    // Sets arity_, which the count of words is held against from here on.
    if (!FormOf(parsed_.code, arity_)) fault_ = Fault::Unknown;
    return;
  }
  // A minus sign alone.
  if (!digits_) {
    fault_ = Fault::Form;
    return;
  }
  // Two's complement: the magnitude 2^63 of the smallest number too.
  parsed_.n[words_ - 2] = static_cast<std::int64_t>(negative_ ? ~magnitude_ + 1 : magnitude_);
  negative_ = false;
  digits_ = false;
  magnitude_ = 0;
}

// Ends the line: closes a word still open, checks the count of words and resets the reader for the
// next line. On failure operation is left as it was and error says why.
bool RasterOperationReader::Finish(RasterOperation& operation, std::string& error) {
  if (inWord_ && fault_ == Fault::None) endWord();
  if (words_ == 0) fault_ = Fault::NotAnOperation;
  // Finds words missing at the end, as in "L 5".
  if (fault_ == Fault::None && words_ != arity_ + 1) fault_ = Fault::Form;
  // Copied out because the reset below clears both.
  const RasterOperation parsed = parsed_;
  const Fault fault = fault_;
  *this = RasterOperationReader();
  std::size_t arity = 0;
  switch (fault) {
    case Fault::NotAnOperation: error = "expected an operation"; return false;
    case Fault::Unknown: error = "unknown operation"; return false;
    case Fault::Form:
      // FormOf is not null here: Form is set only after the letter was recognised.
      error = std::string("expected ") + FormOf(parsed.code, arity) + " with decimal 64-bit integers";
      return false;
    case Fault::None: break;
  }
  if (parsed.code == 'S' &&
      (parsed.n[0] < 0 || parsed.n[1] < 0 || parsed.n[0] > kMaxRasterSide || parsed.n[1] > kMaxRasterSide)) {
    error = "surface sides must lie in 0 .. " + std::to_string(kMaxRasterSide);
    return false;
  }
  operation = parsed;
  return true;
}

bool ParseRasterOperation(std::string_view line, RasterOperation& operation, std::string& error) {
  RasterOperationReader reader;
  for (const char c : line) reader.Add(c);
  return reader.Finish(operation, error);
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
        // LineTo leaves out its end point, so a line to the width still covers the last column.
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
  if (operation.code == 'S') {
    // The casts rely on the sides having passed the check in Finish. A surface already there is
    // replaced.
    bitmap = std::make_unique<TBitmap>(static_cast<int>(operation.n[0]), static_cast<int>(operation.n[1]));
    return true;
  }
  if (!bitmap) {
    error = "no surface yet (S width height comes first)";
    return false;
  }
  // P comes here too: it needs a surface but draws nothing.
  Draw(operation, *bitmap);
  return true;
}

std::string RasterOperationText(const RasterOperation& operation) {
  std::string text(1, operation.code);
  // Repeats the arities of FormOf, so a new operation must be added in both places.
  const std::size_t arity = operation.code == 'E' || operation.code == 'F' ? 4
                            : operation.code == 'S' || operation.code == 'M' || operation.code == 'L' ? 2
                                                                                                    : 0;
  for (std::size_t k = 0; k < arity; ++k) text += ' ' + std::to_string(operation.n[k]);
  return text;
}

void PrintTo(const RasterOperation& operation, std::ostream* os) { *os << RasterOperationText(operation); }

Call CallOf(const TCanvasCall& call) {
  switch (call.kind) {
    case TCanvasCall::Kind::MoveTo: return M(call.x1, call.y1);
    case TCanvasCall::Kind::LineTo: return L(call.x1, call.y1);
    case TCanvasCall::Kind::Ellipse: return E(call.x1, call.y1, call.x2, call.y2);
    case TCanvasCall::Kind::FillRect: break;
  }
  // Only FillRect gets here; the other kinds have returned above.
  return {'F', {call.x1, call.y1, call.x2, call.y2}};
}

// Sets the brush first, so that ellipses are filled white whatever the bitmap's brush was. An S
// among the calls is ignored, as Draw makes no surface.
void Replay(TBitmap& bitmap, const Calls& calls) {
  bitmap.Canvas().Brush().Color = clWhite;
  for (const Call& call : calls) Draw(call, bitmap);
}

std::unique_ptr<TBitmap> Replay(int width, int height, const Calls& calls) {
  auto bitmap = std::make_unique<TBitmap>(width, height);
  Replay(*bitmap, calls);
  return bitmap;
}

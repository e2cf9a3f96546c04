// raster-replay: reads canvas operations on stdin, one per line, in the format
// of the reference cases (tests/graphics/data/README.md; S w h, B, M x y,
// L x y, E x1 y1 x2 y2, F x1 y1 x2 y2) and prints the surface as plain PBM
// between the lines #BEGIN and #END at every P. Blank lines and lines
// starting with # are skipped, and a UTF-8 byte-order mark at the start of
// the input. A malformed line, a surface larger than kMaxArea pixels, a
// failed write or running out of memory stops the replay with a message
// naming the line's number on stderr and exit code 1.
//
// A line is parsed as it is read, whatever its length: the tool holds the
// surface, a buffer of the input and the start of the line for its message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>

#include <cerrno>
#endif

#include "RasterScript.h"
#include "TBitmap.h"

namespace {

// 64 MiB of pixels, a 4096 x 4096 surface: far above any screen the program
// draws on, far below what makes a machine swap.
constexpr std::int64_t kMaxArea = std::int64_t{1} << 24;

// The input comes from outside: a message shows only the start of a line, and
// every byte that is not printable ASCII as \xNN, so that it cannot flood or
// steer the terminal.
constexpr std::size_t kQuotedBytes = 40;

// A line as far as it is kept: its first kQuotedBytes bytes, and its length.
struct LineStart {
  std::string bytes;
  std::uint64_t length = 0;
};

std::string Quote(const LineStart& line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : line.bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20U || byte > 0x7EU || c == '\\' || c == '"') {
      out += "\\x";
      out += kHex[byte >> 4U];
      out += kHex[byte & 0x0FU];
    } else {
      out += c;
    }
  }
  out += '"';
  if (line.length > kQuotedBytes) out += "... (" + std::to_string(line.length) + " bytes)";
  return out;
}

int Fail(std::int64_t number, const std::string& why) {
  std::cerr << "raster-replay: line " << number << ": " << why << '\n';
  return 1;
}

// False as soon as a write fails.
bool PrintPbm(const TBitmap& bitmap, std::ostream& out) {
  out << "#BEGIN\nP1\n" << bitmap.Width() << ' ' << bitmap.Height() << '\n';
  std::string row;
  for (int y = 0; y < bitmap.Height() && out; ++y) {
    row.clear();
    for (int x = 0; x < bitmap.Width(); ++x) row += bitmap.Pixel(x, y) == clWhite ? '0' : '1';
    out << row << '\n';
  }
  out << "#END\n" << std::flush;
  return static_cast<bool>(out);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The input in blocks of what has come: a line of any length goes through
// the same few pages, and each line is replayed as soon as it is there, also
// from a terminal or a pipe that is still being written.
class Input {
 public:
  // Skips a byte-order mark at the start of the input.
  Input() {
    std::string start;
    int c = EOF;
    while (start.size() < kByteOrderMark.size() && (c = Next()) != EOF) {
      start += static_cast<char>(c);
      if (kByteOrderMark.substr(0, start.size()) != start) break;
    }
    // Anything else is read again.
    if (start != kByteOrderMark) next_ = 0;
  }

  // The next byte, or EOF at the end of the input or when it cannot be read.
  int Next() {
    if (next_ == end_ && !fill()) return EOF;
    return static_cast<unsigned char>(block_[next_++]);
  }
  bool Failed() const { return failed_; }

 private:
  // Reads what there is, at least a byte, behind what the block holds; false
  // at the end of the input.
  bool fill() {
    if (end_ == kBlock) next_ = end_ = 0;  // a block-sized start cannot be still unread
    for (;;) {
#ifdef _WIN32
      const int got = _read(0, block_.get() + end_, static_cast<unsigned>(kBlock - end_));
#else
      const ssize_t got = read(STDIN_FILENO, block_.get() + end_, kBlock - end_);
      if (got < 0 && errno == EINTR) continue;
#endif
      if (got <= 0) {
        failed_ = got < 0;
        return false;
      }
      end_ += static_cast<std::size_t>(got);
      return true;
    }
  }

  static constexpr std::size_t kBlock = std::size_t{1} << 16U;
  std::unique_ptr<char[]> block_ = std::make_unique<char[]>(kBlock);
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool failed_ = false;
};

// One line: its operation, read as it comes, and what a message shows of it.
struct Line {
  RasterOperationReader reader;
  LineStart start;
  bool blank = true;     // only spaces and tabs so far
  bool comment = false;  // its first other byte is #

  void Add(char c) {
    if (start.bytes.size() < kQuotedBytes) start.bytes += c;
    ++start.length;
    if (blank && c != ' ' && c != '\t') {
      blank = false;
      comment = c == '#';
    }
    if (!comment) reader.Add(c);
  }
};

// Reads the next line into `line`, its line break and a carriage return
// before it left out, as std::getline and a pop of the '\r' did; false at
// the end of the input.
bool ReadLine(Input& input, Line& line) {
  int c = input.Next();
  if (c == EOF) return false;
  bool carriageReturn = false;  // held back: it may end the line
  for (; c != EOF && c != '\n'; c = input.Next()) {
    if (carriageReturn) line.Add('\r');
    carriageReturn = c == '\r';
    if (!carriageReturn) line.Add(static_cast<char>(c));
  }
  return true;
}

// Replays one line that is not skipped; 0 to go on, else the exit code.
int Replay(std::int64_t number, Line& line, std::unique_ptr<TBitmap>& bitmap) {
  RasterOperation operation;
  std::string error;
  if (!line.reader.Finish(operation, error)) {
    // Editors write it at the start of a file: at the start of another line
    // it comes from files put together.
    if (std::string_view(line.start.bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      error = "a UTF-8 byte-order mark, allowed at the start of the input only";
    }
    return Fail(number, error + ": " + Quote(line.start));
  }
  if (operation.code == 'S') {
    const std::int64_t area = operation.n[0] * operation.n[1];
    if (area > kMaxArea) {
      return Fail(number, "a surface of " + std::to_string(operation.n[0]) + " x " + std::to_string(operation.n[1]) +
                              " pixels is larger than the limit of " + std::to_string(kMaxArea) + " pixels");
    }
    // The old surface goes before the new one is made, not after.
    bitmap.reset();
  }
  if (!ApplyRasterOperation(operation, bitmap, error)) return Fail(number, error + ": " + Quote(line.start));
  if (operation.code == 'P' && !PrintPbm(*bitmap, std::cout)) return Fail(number, "cannot write the output");
  return 0;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::int64_t number = 0;
  try {
    Input input;
    std::unique_ptr<TBitmap> bitmap;
    for (Line line; ReadLine(input, line); line = Line()) {
      ++number;
      if (line.blank || line.comment) continue;
      if (const int result = Replay(number, line, bitmap)) return result;
    }
    if (input.Failed()) {
      std::cerr << "raster-replay: cannot read the input\n";
      return 1;
    }
  } catch (const std::bad_alloc&) {
    return Fail(number, "out of memory");
  }
  return 0;
}

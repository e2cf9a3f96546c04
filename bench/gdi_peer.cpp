// The GDI peer of the canvas rows, a Windows program: draws the shapes that
// the benchmark wrote to a file on a 600x400 DIB section through GDI, and
// prints for each kind the median seconds of a pass and the black pixels
// that one pass leaves. Reading the file is not timed.
//
// usage: gdi_peer.exe SHAPES-FILE SAMPLES MIN-SAMPLE-SECONDS
// The file holds three groups (lines, rectangles, ellipses), each a 32-bit
// count followed by that many (x1, y1, x2, y2) of 32-bit integers.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

struct Shape {
  std::int32_t x1, y1, x2, y2;
};

bool ReadGroup(std::FILE* file, std::vector<Shape>& shapes) {
  std::int32_t count = 0;
  if (std::fread(&count, sizeof count, 1, file) != 1 || count < 0) return false;
  shapes.resize(static_cast<std::size_t>(count));
  return std::fread(shapes.data(), sizeof(Shape), shapes.size(), file) == shapes.size();
}

struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  std::uint32_t* pixels = nullptr;

  Surface() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;  // top-down, like the canvas
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<std::uint32_t*>(bits);
    if (!dc || !bitmap || !pixels) return;
    SelectObject(dc, bitmap);
    SelectObject(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    SelectObject(dc, CreateSolidBrush(RGB(255, 255, 255)));
  }
  bool ok() const { return pixels != nullptr; }
  void Wipe() {
    GdiFlush();
    std::fill(pixels, pixels + kWidth * kHeight, 0xFFFFFFu);
  }
  long Black() {
    GdiFlush();
    return static_cast<long>(std::count(pixels, pixels + kWidth * kHeight, 0u));
  }
};

void Lines(HDC dc, const std::vector<Shape>& lines) {
  for (const Shape& l : lines) {
    MoveToEx(dc, l.x1, l.y1, nullptr);
    LineTo(dc, l.x2, l.y2);
  }
}

// As the program draws a rectangle: four lines through the corners.
void Rectangles(HDC dc, const std::vector<Shape>& boxes) {
  for (const Shape& b : boxes) {
    MoveToEx(dc, b.x1, b.y1, nullptr);
    LineTo(dc, b.x2, b.y1);
    LineTo(dc, b.x2, b.y2);
    LineTo(dc, b.x1, b.y2);
    LineTo(dc, b.x1, b.y1);
  }
}

void Ellipses(HDC dc, const std::vector<Shape>& boxes) {
  for (const Shape& b : boxes) Ellipse(dc, b.x1, b.y1, b.x2, b.y2);
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Median seconds of a pass; a sample repeats passes until it took minSeconds.
double Time(Surface& surface, void (*draw)(HDC, const std::vector<Shape>&), const std::vector<Shape>& shapes,
            int samples, double minSeconds) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  draw(surface.dc, shapes);  // warm-up
  GdiFlush();
  std::vector<double> times;
  for (int i = 0; i < samples; ++i) {
    double total = 0;
    int runs = 0;
    do {
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      draw(surface.dc, shapes);
      GdiFlush();  // GDI may batch calls; the pass ends when they are done
      QueryPerformanceCounter(&end);
      total += Seconds(start, end, frequency);
      ++runs;
    } while (total < minSeconds);
    times.push_back(total / runs);
  }
  std::sort(times.begin(), times.end());
  const std::size_t middle = times.size() / 2;
  return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gdi_peer SHAPES-FILE SAMPLES MIN-SAMPLE-SECONDS\n");
    return 2;
  }
  const int samples = std::max(1, std::atoi(argv[2]));
  const double minSeconds = std::atof(argv[3]);
  std::FILE* file = std::fopen(argv[1], "rb");
  std::vector<Shape> lines, rectangles, ellipses;
  const bool read = file && ReadGroup(file, lines) && ReadGroup(file, rectangles) && ReadGroup(file, ellipses);
  if (file) std::fclose(file);
  if (!read) {
    std::fprintf(stderr, "gdi_peer: cannot read %s\n", argv[1]);
    return 1;
  }
  Surface surface;
  if (!surface.ok()) {
    std::fprintf(stderr, "gdi_peer: no DIB section\n");
    return 1;
  }
  const struct {
    const char* name;
    void (*draw)(HDC, const std::vector<Shape>&);
    const std::vector<Shape>& shapes;
  } kinds[] = {{"lines", Lines, lines}, {"rectangles", Rectangles, rectangles}, {"ellipses", Ellipses, ellipses}};
  for (const auto& kind : kinds) {
    surface.Wipe();
    kind.draw(surface.dc, kind.shapes);
    const long black = surface.Black();
    const double seconds = Time(surface, kind.draw, kind.shapes, samples, minSeconds);
    std::printf("%s %.9f %ld\n", kind.name, seconds, black);
  }
  return 0;
}

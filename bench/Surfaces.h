#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Harness.h"
#include "TBitmap.h"
#include "TCanvas.h"

// The surface every canvas row draws on, the program's drawing area.
inline constexpr int kWidth = 600;
inline constexpr int kHeight = 400;

struct Segment {
  std::int64_t x1, y1, x2, y2;
};
using Box = Segment;  // left, top, right, bottom

void DrawLines(TCanvas& canvas, const std::vector<Segment>& lines);
void DrawEllipses(TCanvas& canvas, const std::vector<Box>& boxes);

long Count(const TBitmap& bitmap, TColor color);
long Count(const QImage& image, QRgb color);

// Our canvas with a black pen and a white brush, on a white bitmap.
struct Ours {
  TBitmap bitmap{kWidth, kHeight};
  TCanvas& canvas = bitmap.Canvas();
  Ours();
};

// QPainter on a white RGB32 image with the pen our canvas has: solid, black,
// one cosmetic pixel, no antialiasing; and a white brush.
struct Peer {
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  std::unique_ptr<QPainter> painter;
  Peer();
};

inline int Int(std::int64_t value) { return static_cast<int>(value); }

// A row of ours against a peer, with its goal as the largest ratio allowed.
Row Versus(const std::string& name, double ours, double peer, const std::string& peerName, double goal);

/*
 * Sets up our canvas and the QPainter peer with matching pens and brushes, draws batches of
 * figures on ours, counts pixels of one exact colour on either, and turns two times into a row.
 */
#include "Surfaces.h"

#include <QPen>
#include <algorithm>

void DrawLines(TCanvas& canvas, const std::vector<Segment>& lines) {
  for (const Segment& l : lines) {
    canvas.MoveTo(l.x1, l.y1);
    canvas.LineTo(l.x2, l.y2);
  }
}

void DrawEllipses(TCanvas& canvas, const std::vector<Box>& boxes) {
  for (const Box& b : boxes) canvas.Ellipse(b.x1, b.y1, b.x2, b.y2);
}

long Count(const TBitmap& bitmap, TColor color) {
  long n = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    n += std::count(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width(), color);
  return n;
}

long Count(const QImage& image, QRgb color) {
  long n = 0;
  for (int y = 0; y < image.height(); ++y) {
    // Read-only access keeps a shared image from being copied; the cast needs a 32-bit format, and
    // the alpha byte is compared too.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    n += std::count(line, line + image.width(), color);
  }
  return n;
}

Ours::Ours() {
  canvas.Pen().Color = clBlack;
  canvas.Brush().Color = clWhite;
}

Peer::Peer() {
  // A new QImage holds undefined pixels, so it is filled before anything is drawn.
  image.fill(Qt::white);
  painter = std::make_unique<QPainter>(&image);
  painter->setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::black);
  pen.setWidth(1);
  pen.setCosmetic(true);
  painter->setPen(pen);
  painter->setBrush(Qt::white);
}

Row Versus(const std::string& name, double ours, double peer, const std::string& peerName, double goal) {
  Row row;
  row.name = name;
  row.ours = Milliseconds(ours);
  row.peer = Milliseconds(peer) + " " + peerName;
  // Lower is better: 2 ms against 4 ms gives 0.5, which meets a goal of 1.05.
  row.ratio = ours / peer;
  row.goal = "<= " + Fixed(goal, 2);
  row.met = row.ratio <= goal;
  return row;
}

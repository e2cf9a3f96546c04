/*
 * Turns a list of calls into a picture by making them again, in order, on a bitmap's canvas. The
 * white brush is set first so that ellipses cover what earlier calls drew.
 */
#include "Replay.h"

#include "TCanvas.h"

void Replay(TBitmap& bitmap, const Calls& calls) {
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().Color = clWhite;
  for (const Call& call : calls) {
    switch (call.kind) {
      case Call::MoveTo: canvas.MoveTo(call.a, call.b); break;
      case Call::LineTo: canvas.LineTo(call.a, call.b); break;
      case Call::Ellipse: canvas.Ellipse(call.a, call.b, call.c, call.d); break;
    }
  }
}

std::unique_ptr<TBitmap> Replay(int width, int height, const Calls& calls) {
  auto bitmap = std::make_unique<TBitmap>(width, height);
  Replay(*bitmap, calls);
  return bitmap;
}

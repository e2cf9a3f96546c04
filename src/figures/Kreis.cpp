#include "Kreis.h"

#include "TImage.h"

Kreis::Kreis(std::int32_t x_, std::int32_t y_, std::int32_t breite_) {
  x = x_;
  y = y_;
  breite = breite_;
}

void Kreis::zeichne(TImage& flaeche) {
  // Exact sums: the canvas clips whatever lies off the surface.
  const std::int64_t rechts = std::int64_t{x} + breite;
  const std::int64_t unten = std::int64_t{y} + breite;
  flaeche.Canvas().Ellipse(x, y, rechts, unten);
}

std::string Kreis::beschreibung() const { return beschreibe("Kreis"); }

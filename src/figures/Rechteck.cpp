#include "Rechteck.h"

#include "TImage.h"

Rechteck::Rechteck(std::int32_t x_, std::int32_t y_, std::int32_t breite_, std::int32_t hoehe_) {
  x = x_;
  y = y_;
  breite = breite_;
  hoehe = hoehe_;
}

void Rechteck::zeichne(TImage& flaeche) {
  // Exact sums: a rectangle at the far right must not wrap to the left.
  const std::int64_t rechts = std::int64_t{x} + breite;
  const std::int64_t unten = std::int64_t{y} + hoehe;
  flaeche.Canvas().MoveTo(x, y);
  flaeche.Canvas().LineTo(rechts, y);
  flaeche.Canvas().LineTo(rechts, unten);
  flaeche.Canvas().LineTo(x, unten);
  flaeche.Canvas().LineTo(x, y);
}

std::string Rechteck::beschreibung() const { return beschreibe("Rechteck") + ", Höhe " + std::to_string(hoehe); }

#include "Dreieck.h"

#include "TImage.h"

Dreieck::Dreieck(std::int32_t x_, std::int32_t y_, std::int32_t breite_, std::int32_t hoehe_) {
  x = x_;
  y = y_;
  breite = breite_;
  hoehe = hoehe_;
}

void Dreieck::zeichne(TImage& flaeche) {
  // Exact sums, as for every figure: no corner wraps to the other side.
  const std::int64_t rechts = std::int64_t{x} + breite;
  const std::int64_t unten = std::int64_t{y} + hoehe;
  // x + breite / 2 exactly, then toward zero: -3.5 gives -3, not -4.
  const std::int64_t spitze = (2 * std::int64_t{x} + breite) / 2;
  flaeche.Canvas().MoveTo(rechts, unten);
  flaeche.Canvas().LineTo(x, unten);
  flaeche.Canvas().LineTo(spitze, y);
  flaeche.Canvas().LineTo(rechts, unten);
}

std::string Dreieck::beschreibung() const { return beschreibe("Dreieck") + ", Höhe " + std::to_string(hoehe); }

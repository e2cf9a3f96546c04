/*
 * Sets hoehe to breite, so the inherited Rechteck::zeichne draws equal sides.
 */
#include "Quadrat.h"

Quadrat::Quadrat(std::int32_t x_, std::int32_t y_, std::int32_t breite_) : Rechteck() {
  x = x_;
  y = y_;
  breite = breite_;
  hoehe = breite_;
}

std::string Quadrat::beschreibung() const { return beschreibe("Quadrat"); }

#pragma once

#include "Formling.h"

// A circle whose diameter is breite.
class Kreis : public Formling {
 public:
  Kreis(std::int32_t x, std::int32_t y, std::int32_t breite);

  // One ellipse call: the canvas fills it with its brush, so a circle hides
  // what was drawn inside it before.
  void zeichne(TImage& flaeche) override;
  std::string beschreibung() const override;
};

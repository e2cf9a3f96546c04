#pragma once

#include "Formling.h"

// A rectangle outline, never filled.
class Rechteck : public Formling {
 public:
  Rechteck(std::int32_t x, std::int32_t y, std::int32_t breite, std::int32_t hoehe);

  void zeichne(TImage& flaeche) override;
  std::string beschreibung() const override;

 protected:
  // For Quadrat, which sets the fields itself.
  Rechteck() = default;

  std::int32_t hoehe = 0;
};

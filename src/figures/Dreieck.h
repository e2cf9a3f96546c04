#pragma once

#include "Formling.h"

// An isosceles triangle outline: its base is the bottom edge of the bounding
// box, its apex on the top edge over the middle of the base.
class Dreieck : public Formling {
 public:
  Dreieck(std::int32_t x, std::int32_t y, std::int32_t breite, std::int32_t hoehe);

  void zeichne(TImage& flaeche) override;
  std::string beschreibung() const override;

 private:
  std::int32_t hoehe = 0;
};

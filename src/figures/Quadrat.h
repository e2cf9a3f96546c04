#pragma once

#include "Rechteck.h"

// A rectangle whose height is its width.
class Quadrat : public Rechteck {
 public:
  Quadrat(std::int32_t x, std::int32_t y, std::int32_t breite);

  // Without the height, which is the width.
  std::string beschreibung() const override;
};

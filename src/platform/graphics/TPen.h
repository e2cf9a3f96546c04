#pragma once

#include "TColor.h"

// The canvas's pen: always solid, one pixel wide, in copy mode; only its
// colour can change.
class TPen {
 public:
  TColor Color = clBlack;
};

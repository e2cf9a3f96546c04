#pragma once

#include "TColor.h"

// The canvas's brush: always solid; only its colour can change.
class TBrush {
 public:
  TColor Color = clWhite;
};

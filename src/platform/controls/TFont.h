#pragma once

#include <string>

#include "TColor.h"

// A negative Height is the character height in pixels at 96 pixels per inch,
// as the layout was designed; the screen's scaling applies on top.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  TColor Color = clWindowText;
};

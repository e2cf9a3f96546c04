#pragma once

#include <cstdint>
#include <string>

class TImage;

// A figure of the drawing: its bounding box's top-left corner and width,
// fixed at construction, how it draws its outline and how it is put in words
// for a screen reader. Coordinates are pixels of the surface, y growing
// downwards. The far edges are exact 64-bit sums of these 32-bit values,
// never wrapped: a figure reaching past the largest coordinate is cut off at
// the surface's edge, not drawn on the other side of it.
class Formling {
 public:
  virtual ~Formling() = default;

  // Draws the outline on the surface's canvas with its pen and brush as they are.
  virtual void zeichne(TImage& flaeche);

  // Its kind and its numbers in decimal, e.g. "Kreis x 10, y 20, Breite 100".
  virtual std::string beschreibung() const;

 protected:
  Formling() = default;

  // The kind's name and the numbers every figure has.
  std::string beschreibe(const char* art) const;

  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t breite = 0;
};

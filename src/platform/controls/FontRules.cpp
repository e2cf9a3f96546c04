#include "FontRules.h"

#include <algorithm>
#include <cstdlib>

// The layout's own face; its TrueType twin, which every Windows has; Windows'
// dialog face, of about its width; Arial's metrics, which layouts of the old
// desktop come close to, wider though; a narrow face where none of these fit.
std::vector<std::string> SubstituteFaces(const std::string& face) {
  std::vector<std::string> faces{face};
  // One kind of insertion, not one per length of literal: less code in the browser build.
  const auto add = [&faces](const char* other) {
    if (std::find(faces.begin(), faces.end(), other) == faces.end()) faces.emplace_back(other);
  };
  if (face == "MS Sans Serif") add("Microsoft Sans Serif");
  for (const char* other : {"Tahoma", "Liberation Sans", "Arial", "Nimbus Sans Narrow"}) add(other);
  return faces;
}

native::Font NativeFont(const TFont& font, const std::string& face) {
  return native::Font{face, std::max(1, std::abs(font.Height)), font.Color};
}

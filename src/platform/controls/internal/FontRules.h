#pragma once

#include <string>
#include <vector>

#include "Native.h"
#include "TFont.h"

// The faces a layout's font is looked for under, in this order; the form
// takes the first that the system has and in which all its captions fit.
std::vector<std::string> SubstituteFaces(const std::string& face);

// The font in the face: a positive height, which would count the internal
// leading, is taken as the character height too, as a negative one is.
native::Font NativeFont(const TFont& font, const std::string& face);

// What a control draws beside its caption, in pixels at 96 dpi: the caption
// has the control's width less this.
constexpr int kButtonFrame = 6;       // a push button's frame and focus rectangle, both sides
constexpr int kGroupCaptionGap = 16;  // a group's caption indent, both ends
constexpr int kGroupItemInset = 10;   // a group's items stand 8 from its left, 2 from its right
constexpr int kRadioMark = 17;        // a radio item's mark and the gap after it

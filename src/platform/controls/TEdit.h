#pragma once

#include <string>

#include "TControl.h"

// A one-line text field without a length limit. What the user pastes or
// types goes in up to its first line break.
class TEdit : public TControl {
 public:
  explicit TEdit(TForm& parent);

  std::string Text() const;  // UTF-8
  void SetText(const std::string& text);
};

#pragma once

#include <string>

#include "TControl.h"

// A one-line text field without a length limit.
class TEdit : public TControl {
 public:
  explicit TEdit(TForm& parent);

  std::string Text() const;  // UTF-8
  void SetText(const std::string& text);
};

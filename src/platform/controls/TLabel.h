#pragma once

#include <string>

#include "TControl.h"

// A caption that sizes itself to its text and shows the form's colour behind it.
class TLabel : public TControl {
 public:
  explicit TLabel(TForm& parent);

  void SetCaption(const std::string& caption);
  std::string Caption() const;
};

#pragma once

#include <string>

#include "TControl.h"

// A push button; a click, or the space bar or Enter while it has the focus, runs OnClick.
class TButton : public TControl {
 public:
  explicit TButton(TForm& parent);

  void SetCaption(const std::string& caption);
  std::string Caption() const;

  TNotifyEvent OnClick;
};

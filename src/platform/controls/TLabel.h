#pragma once

#include <string>

#include "TControl.h"

// A caption that sizes itself to its text and shows the form's colour behind it.
class TLabel : public TControl {
 public:
  explicit TLabel(TForm& parent);

  void SetCaption(const std::string& caption);
  std::string Caption() const;

  // The control this label is the caption of: screen readers announce that
  // control by the label's caption and know the label names it. Null for a
  // label of its own.
  void SetFocusControl(TControl* control);
  TControl* FocusControl() const { return focusControl_; }

 private:
  TControl* focusControl_ = nullptr;
};

#pragma once

#include <string>
#include <vector>

#include "TControl.h"

// A framed group of radio items in one column, of which at most one is selected.
class TRadioGroup : public TControl {
 public:
  explicit TRadioGroup(TForm& parent);

  void SetCaption(const std::string& caption);
  void SetItems(const std::vector<std::string>& items);
  // -1 when no item is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
};

#include "TForm.h"

#include <algorithm>

std::vector<TControl*> TForm::tabOrder() const {
  std::vector<TControl*> order;
  for (const auto& control : controls_)
    if (control->TabOrder() >= 0) order.push_back(control.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return order;
}

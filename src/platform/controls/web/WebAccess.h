#pragma once

// For tests: the page's elements behind a control or a form. The program
// itself never needs it.
#include <emscripten/val.h>

#include <vector>

#include "TControl.h"
#include "TControlImpl.h"
#include "TForm.h"
#include "TFormImpl.h"
#include "WebControl.h"
#include "WebForm.h"

inline const WebControl& WebControlOf(const TControl& control) {
  return static_cast<const WebControl&>(control.impl().control());
}
inline const emscripten::val& ElementOf(const TControl& control) { return WebControlOf(control).element(); }
// The element that holds the form's controls.
inline emscripten::val ClientOf(const TForm& form) { return static_cast<const WebForm&>(*form.impl().native).client(); }
// A radio group's items, in item order.
inline std::vector<const WebControl*> ItemsOf(const TControl& control) {
  std::vector<const WebControl*> items;
  for (const TControl::Impl::Part& part : control.impl().parts)
    items.push_back(static_cast<const WebControl*>(part.control.get()));
  return items;
}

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
#include "WebEvents.h"
#include "WebForm.h"

inline const WebControl& WebControlOf(const TControl& control) {
  return static_cast<const WebControl&>(control.impl().control());
}
// An element of the page's table (WebDom.h) as embind's, and back.
inline emscripten::val NodeValue(int node) { return emscripten::val::module_property("zeichnenNodes")[node]; }
inline int NodeNumber(const emscripten::val& value) {
  emscripten::val nodes = emscripten::val::module_property("zeichnenNodes");
  if (nodes.isUndefined()) {
    nodes = emscripten::val::array();
    nodes.call<void>("push", emscripten::val::null());
    emscripten::val::global("Module").set("zeichnenNodes", nodes);
  }
  return nodes.call<int>("push", value) - 1;
}
// The backend's nested loop until the promise settles.
inline int RunNestedLoopUntil(const emscripten::val& settled) {
  const int node = NodeNumber(settled);
  const int ran = WebEvents::RunNestedLoop(node);
  emscripten::val::module_property("zeichnenNodes").set(node, emscripten::val::null());
  return ran;
}
inline emscripten::val ElementOf(const TControl& control) { return NodeValue(WebControlOf(control).element()); }
inline emscripten::val FocusTargetOf(const TControl& control) {
  return NodeValue(WebControlOf(control).focusTarget());
}
// The element that holds the form's controls.
inline emscripten::val ClientOf(const TForm& form) {
  return NodeValue(static_cast<const WebForm&>(*form.impl().native).client());
}
// A radio group's items, in item order.
inline std::vector<const WebControl*> ItemsOf(const TControl& control) {
  std::vector<const WebControl*> items;
  for (const TControl::Impl::Part& part : control.impl().parts)
    items.push_back(static_cast<const WebControl*>(part.control.get()));
  return items;
}

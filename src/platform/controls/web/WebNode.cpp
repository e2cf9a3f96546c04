#include "WebNode.h"

#include "WebDom.h"

using emscripten::val;

WebNode::WebNode(const char* tag, bool hasId) : markup_(tag, NewElementId(), hasId) {}

void WebNode::setAttribute(const std::string& name, const std::string& value) {
  if (live())
    element_.call<void>("setAttribute", name, value);
  else
    markup_.setAttribute(name, value);
}

void WebNode::setAttribute(const char* name, const char* value) { setAttribute(std::string(name), std::string(value)); }

void WebNode::setStyle(const char* property, const char* value) { setStyle(std::string(property), std::string(value)); }

void WebNode::removeAttribute(const std::string& name) {
  if (live())
    element_.call<void>("removeAttribute", name);
  else
    markup_.removeAttribute(name);
}

std::string WebNode::attribute(const std::string& name) const {
  if (live()) {
    const val value = element_.call<val>("getAttribute", name);
    return value.isNull() ? std::string() : value.as<std::string>();
  }
  const std::string* value = markup_.attribute(name);
  return value ? *value : std::string();
}

void WebNode::setStyle(const std::string& property, const std::string& value, bool measured) {
  if (live())
    element_["style"].call<void>("setProperty", property, value);
  else
    markup_.setStyle(property, value, measured);
}

void WebNode::setStyles(std::initializer_list<std::pair<const char*, const char*>> styles) {
  for (const auto& [property, value] : styles) setStyle(property, value);
}

void WebNode::setText(const std::string& text) {
  if (live())
    element_.set("textContent", text);
  else
    markup_.setText(text);
}

std::string WebNode::text() const { return live() ? element_["textContent"].as<std::string>() : markup_.text(); }

void WebNode::setValue(const std::string& value) {
  if (live())
    element_.set("value", value);
  else
    markup_.setAttribute("value", value);
}

std::string WebNode::value() const {
  if (live()) return element_["value"].as<std::string>();
  const std::string* value = markup_.attribute("value");
  return value ? *value : std::string();
}

void WebNode::setChecked(bool checked) {
  if (live())
    element_.set("checked", checked);
  else if (checked)
    markup_.setAttribute("checked", "");
  else
    markup_.removeAttribute("checked");
}

bool WebNode::checked() const {
  return live() ? element_["checked"].as<bool>() : markup_.attribute("checked") != nullptr;
}

// A child that is not in the page yet comes with its markup, which its form
// puts into the page in one go.
void WebNode::append(WebNode& child) {
  if (live() && child.live()) element_.call<void>("append", child.element_);
  markup_.append(child.markup_);
}

void WebNode::remove() {
  if (live()) element_.call<void>("remove");
  if (markup_.parent()) markup_.parent()->removeChild(markup_);
}

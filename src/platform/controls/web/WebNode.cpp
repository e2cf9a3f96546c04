/*
 * Sends each read and write of a node to one of two places: the page's element once adopt has
 * given it a handle, the markup until then. The methods choose by live(), and what is written to
 * the page is not copied into the markup. After adoption only the markup's tree is still kept up,
 * by append and remove, while its attributes, styles and text stay as they were.
 */
#include "WebNode.h"

#include "WebDom.h"

namespace {

// Strings with an address, because WriteNode takes its value by pointer.
const std::string kOn = "1";
const std::string kOff;

}  // namespace

WebNode::WebNode(const char* tag, bool hasId) : markup_(tag, NewElementId(), hasId) {}

WebNode::~WebNode() {
  if (live()) FreeNode(element_);
}

void WebNode::setAttribute(const std::string& name, const std::string& value) {
  if (live())
    WriteNode(element_, NodeWrite::Attribute, name, &value);
  else
    markup_.setAttribute(name, value);
}

void WebNode::setAttribute(const char* name, const char* value) { setAttribute(std::string(name), std::string(value)); }

// The explicit strings pick the other overload; the bare pointers would call this one again
// without end.
void WebNode::setStyle(const char* property, const char* value) { setStyle(std::string(property), std::string(value)); }

// For the page a null value means removal, which keeps it apart from setting an empty value.
void WebNode::removeAttribute(const std::string& name) {
  if (live())
    WriteNode(element_, NodeWrite::Attribute, name, nullptr);
  else
    markup_.removeAttribute(name);
}

std::string WebNode::attribute(const std::string& name) const {
  if (live()) return ReadNode(element_, NodeRead::Attribute, name);
  const std::string* value = markup_.attribute(name);
  return value ? *value : std::string();
}

// measured matters to the markup alone; the write to the page does not carry it.
void WebNode::setStyle(const std::string& property, const std::string& value, bool measured) {
  if (live())
    WriteNode(element_, NodeWrite::Style, property, &value);
  else
    markup_.setStyle(property, value, measured);
}

void WebNode::setStyles(std::initializer_list<std::pair<const char*, const char*>> styles) {
  for (const auto& [property, value] : styles) setStyle(property, value);
}

void WebNode::setText(const std::string& text) {
  if (live())
    WriteNode(element_, NodeWrite::Text, {}, &text);
  else
    markup_.setText(text);
}

std::string WebNode::text() const { return live() ? ReadNode(element_, NodeRead::Text) : markup_.text(); }

void WebNode::setValue(const std::string& value) {
  if (live())
    WriteNode(element_, NodeWrite::Value, {}, &value);
  else
    markup_.setAttribute("value", value);
}

std::string WebNode::value() const {
  if (live()) return ReadNode(element_, NodeRead::Value);
  const std::string* value = markup_.attribute("value");
  return value ? *value : std::string();
}

void WebNode::setChecked(bool checked) {
  if (live())
    WriteNode(element_, NodeWrite::Checked, {}, checked ? &kOn : &kOff);
  else if (checked)
    markup_.setAttribute("checked", "");
  else
    markup_.removeAttribute("checked");
}

// In the markup the attribute's presence counts, not its value, which setChecked leaves empty.
bool WebNode::checked() const {
  return live() ? !ReadNode(element_, NodeRead::Checked).empty() : markup_.attribute("checked") != nullptr;
}

// A child that is not in the page yet comes with its markup, which its form
// puts into the page in one go.
void WebNode::append(WebNode& child) {
  if (live() && child.live()) AppendNode(element_, child.element_);
  markup_.append(child.markup_);
}

// The handle is kept, so a removed node is still live and its element is freed only by the
// destructor.
void WebNode::remove() {
  if (live()) RemoveNode(element_);
  if (markup_.parent()) markup_.parent()->removeChild(markup_);
}

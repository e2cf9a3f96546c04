#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "MarkupElement.h"

// An element of a form: its markup until the form's elements are in the
// page, the page's element from then on. What is set goes to the one that
// is there, so that a form's making costs no call into the page.
class WebNode {
 public:
  // hasId: see MarkupElement.
  explicit WebNode(const char* tag, bool hasId = true);
  WebNode(const WebNode&) = delete;
  WebNode& operator=(const WebNode&) = delete;

  const std::string& id() const { return markup_.id(); }
  MarkupElement& markup() { return markup_; }
  const MarkupElement& markup() const { return markup_; }
  ~WebNode();
  bool live() const { return element_ != 0; }
  // The page's element (WebDom.h); 0 until adopted.
  int element() const { return element_; }
  void adopt(int element) { element_ = element; }

  void setAttribute(const std::string& name, const std::string& value);
  // For literals: the strings made here once, not at every call.
  void setAttribute(const char* name, const char* value);
  void removeAttribute(const std::string& name);
  // Empty where it has none.
  std::string attribute(const std::string& name) const;
  // By the CSS name; measured: see MarkupElement.
  void setStyle(const std::string& property, const std::string& value, bool measured = false);
  void setStyle(const char* property, const char* value);
  // Fixed ones, as pairs of property and value: one call for many, less code.
  void setStyles(std::initializer_list<std::pair<const char*, const char*>> styles);
  void setText(const std::string& text);
  std::string text() const;
  // A field's value: what the user typed, once the page has the field.
  void setValue(const std::string& value);
  std::string value() const;
  void setChecked(bool checked);
  bool checked() const;
  // Appended last, also where it was a child already.
  void append(WebNode& child);
  void remove();

 private:
  MarkupElement markup_;
  int element_ = 0;
};

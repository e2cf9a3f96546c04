#pragma once

#include <string>
#include <utility>
#include <vector>

// An element of the page as plain data: what the backend makes of a
// control before the page has it, and the text of it for the page. The
// served page's window is written from it at build time, and the program
// compares its own with that page's before it adopts the page's elements.
// Styles go into a style sheet by id, never into style attributes: the
// page's policy refuses those.
class MarkupElement {
 public:
  // An element without an id is found by its data-zeichnen attribute, of
  // the same value: Chromium gives every element with an id a node of its
  // own in the accessibility tree, which screen readers then read apart.
  MarkupElement(std::string tag, std::string id, bool hasId = true);

  const std::string& tag() const { return tag_; }
  const std::string& id() const { return id_; }

  void setAttribute(const std::string& name, const std::string& value);
  void removeAttribute(const std::string& name);
  // Null where the element has no such attribute.
  const std::string* attribute(const std::string& name) const;
  // A CSS property by its CSS name; measured ones depend on the browser the
  // page is shown in (a face the browser has, a text's width) and stay out
  // of the comparison.
  void setStyle(const std::string& property, const std::string& value, bool measured = false);
  void setText(std::string text) { text_ = std::move(text); }
  const std::string& text() const { return text_; }

  // Children are not owned; an element is in one parent at most.
  void append(MarkupElement& child);
  void removeChild(MarkupElement& child);
  MarkupElement* parent() const { return parent_; }
  const std::vector<MarkupElement*>& children() const { return children_; }

  enum class Styles { Fixed, Measured, All };
  // The element and its children as HTML, without styles.
  std::string html() const;
  // One rule per element with such styles, by id: "#id{property:value;...}"
  // (or its data-zeichnen attribute).
  std::string css(Styles which) const;
  // Each element's such styles as the style attribute's text would be, by
  // id: what the page sets through the object model instead.
  std::vector<std::pair<std::string, std::string>> styleTexts(Styles which) const;

 private:
  struct Style {
    std::string property;
    std::string value;
    bool measured;
  };
  std::string styleText(Styles which) const;
  void writeHtml(std::string& out) const;

  std::string tag_;
  std::string id_;
  bool hasId_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<Style> styles_;
  std::string text_;
  std::vector<MarkupElement*> children_;
  MarkupElement* parent_ = nullptr;
};

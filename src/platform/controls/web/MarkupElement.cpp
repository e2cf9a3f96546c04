/*
 * Keeps each element's attributes, styles and children in the order they were first given and
 * turns the tree into text depth first, an element before its children. Markup and styles leave by
 * separate paths: html hands one string down through writeHtml, while css and styleTexts gather
 * what styleText yields for each element. The same calls in the same order give the same text,
 * which a comparison of two trees' text needs.
 */
#include "MarkupElement.h"

#include <algorithm>

namespace {

// Serves text and attribute values alike, hence the quote too: a<"b" becomes a&lt;&quot;b&quot;.
// UTF-8 passes through whole, since none of its multi-byte sequences contains these four ASCII
// characters.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// Elements that have no end tag.
bool IsVoid(const std::string& tag) { return tag == "input"; }

}  // namespace

MarkupElement::MarkupElement(std::string tag, std::string id, bool hasId)
    : tag_(std::move(tag)), id_(std::move(id)), hasId_(hasId) {}

void MarkupElement::setAttribute(const std::string& name, const std::string& value) {
  for (auto& [key, old] : attributes_) {
    if (key == name) {
      // A new value keeps the attribute's old place, so setting it again doesn't reorder the
      // markup.
      old = value;
      return;
    }
  }
  attributes_.emplace_back(name, value);
}

void MarkupElement::removeAttribute(const std::string& name) {
  attributes_.erase(std::remove_if(attributes_.begin(), attributes_.end(),
                                   [&name](const auto& attribute) { return attribute.first == name; }),
                    attributes_.end());
}

// The pointer leads into attributes_: adding or removing an attribute can leave it dangling.
const std::string* MarkupElement::attribute(const std::string& name) const {
  for (const auto& [key, value] : attributes_)
    if (key == name) return &value;
  return nullptr;
}

void MarkupElement::setStyle(const std::string& property, const std::string& value, bool measured) {
  for (Style& style : styles_) {
    if (style.property == property) {
      style.value = value;
      // The latest call decides the group too: a property can move from Fixed to Measured.
      style.measured = measured;
      return;
    }
  }
  styles_.push_back({property, value, measured});
}

void MarkupElement::append(MarkupElement& child) {
  // Leaving the old parent first keeps a child from being written twice; appended again to the
  // same parent, it moves to the end.
  if (child.parent_) child.parent_->removeChild(child);
  children_.push_back(&child);
  child.parent_ = this;
}

void MarkupElement::removeChild(MarkupElement& child) {
  children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
  child.parent_ = nullptr;
}

// Written in small pieces into room made once: in the browser a copy of 512
// bytes or more is a call into JavaScript, and a form's text is kilobytes.
std::string MarkupElement::html() const {
  std::string out;
  out.reserve(16384);
  writeHtml(out);
  return out;
}

void MarkupElement::writeHtml(std::string& out) const {
  out += '<';
  out += tag_;
  out += hasId_ ? " id=\"" : " data-zeichnen=\"";
  out += Escaped(id_);
  out += '"';
  for (const auto& [name, value] : attributes_) {
    out += ' ';
    out += name;
    out += "=\"";
    out += Escaped(value);
    out += '"';
  }
  out += '>';
  out += Escaped(text_);
  if (IsVoid(tag_)) return;
  for (const MarkupElement* child : children_) child->writeHtml(out);
  out += "</";
  out += tag_;
  out += '>';
}

// With a fixed color:red and a measured width:9px, Fixed gives "color:red;", Measured "width:9px;"
// and All both, in the order set.
std::string MarkupElement::styleText(Styles which) const {
  std::string out;
  for (const Style& style : styles_)
    if (which == Styles::All || style.measured == (which == Styles::Measured))
      out += style.property + ":" + style.value + ";";
  return out;
}

std::vector<std::pair<std::string, std::string>> MarkupElement::styleTexts(Styles which) const {
  std::vector<std::pair<std::string, std::string>> found;
  const std::string own = styleText(which);
  // An element without such styles gets no entry, but its children are still visited.
  if (!own.empty()) found.emplace_back(id_, own);
  for (const MarkupElement* child : children_) {
    auto theirs = child->styleTexts(which);
    found.insert(found.end(), theirs.begin(), theirs.end());
  }
  return found;
}

std::string MarkupElement::css(Styles which) const {
  std::string out;
  if (const std::string own = styleText(which); !own.empty())
    out += (hasId_ ? "#" + id_ : "[data-zeichnen=\"" + id_ + "\"]") + "{" + own + "}\n";
  for (const MarkupElement* child : children_) out += child->css(which);
  return out;
}

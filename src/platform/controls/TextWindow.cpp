/*
 * Keeps a long text whole in full_ while only the shown_ units from start_ are on display. Set or
 * Take begins this, PartAround cuts the part, PartEdited writes an edited part back over the same
 * range, and Release hands the text out.
 */
#include "TextWindow.h"

#include <algorithm>
#include <utility>

namespace {

// Room to type into without moving a long text at the next key.
void Roomy(std::u16string& text) {
  if (text.capacity() < text.size() + TextWindow::kPart) text.reserve(text.size() + text.size() / 2 + TextWindow::kPart);
}

bool HighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool LowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool TextWindow::Set(Text text) {
  all_ = false;
  start_ = 0;
  if (FitsWhole(text.size())) {
    windowed_ = false;
    full_.clear();
    return false;
  }
  windowed_ = true;
  full_ = std::move(text);
  Roomy(full_);
  return true;
}

void TextWindow::Take(Text text) {
  windowed_ = true;
  full_ = std::move(text);
  Roomy(full_);
  start_ = 0;
  shown_ = full_.size();
}

TextWindow::Text TextWindow::Release() {
  windowed_ = false;
  start_ = 0;
  Text text = std::move(full_);
  full_.clear();
  return text;
}

TextWindow::Text TextWindow::PartAround(std::size_t caret) {
  const std::size_t last = full_.size() > kPart ? full_.size() - kPart : 0;
  // Half a part lies before the caret, except near the ends: in 10 kPart units, a caret at 3 kPart
  // gives 2.5 kPart, one at the end 9 kPart.
  start_ = std::min(caret > kPart / 2 ? caret - kPart / 2 : 0, last);
  if (start_ > 0 && LowSurrogate(full_[start_])) --start_;
  std::size_t length = std::min(kPart, full_.size() - start_);
  // A surrogate pair is not split at the end either, so the part can be kPart + 1 long.
  if (start_ + length < full_.size() && HighSurrogate(full_[start_ + length - 1])) ++length;
  shown_ = length;
  return full_.substr(start_, length);
}

std::size_t TextWindow::InPart(std::size_t position) const {
  return std::clamp(position, start_, start_ + shown_) - start_;
}

bool TextWindow::Shows(const Text& part) const {
  return part.size() == shown_ && full_.compare(start_, shown_, part) == 0;
}

void TextWindow::PartEdited(const Text& part) {
  if (all_) {
    full_ = part;
    start_ = 0;
  } else {
    // The old shown_ still measures the range replaced, so it is updated only afterwards.
    full_.replace(start_, shown_, part);
  }
  Roomy(full_);
  shown_ = part.size();
  all_ = false;
}

bool TextWindow::AtEdge(std::size_t caretInPart) const {
  return (caretInPart == 0 && start_ > 0) || (caretInPart == shown_ && start_ + shown_ < full_.size());
}

void TextWindow::Replace(std::size_t from, std::size_t length, const Text& text) {
  // start_ and shown_ are not adjusted here; PartAround sets them anew.
  full_.replace(from, length, text);
  Roomy(full_);
  all_ = false;
}

#pragma once

#include <cstddef>
#include <string>

// A field's text too long for its native control, which lays out its whole
// line at every key: the whole text is held here, and the control holds only
// a part of it around the cursor, moved along as the cursor reaches the
// part's ends. Positions count UTF-16 units, as the native controls do; a
// part never splits a surrogate pair. The backend makes the control show
// what this decides.
class TextWindow {
 public:
  using Text = std::u16string;

  // Wider than any field shows.
  static constexpr std::size_t kPart = 4096;

  // Texts up to `whole` units the control holds whole (what its layout costs
  // allows); a longer one goes into the part. It is held whole again only at
  // half that length, so that typing at the limit does not move the text
  // back and forth.
  explicit TextWindow(std::size_t whole) : whole_(whole) {}

  bool windowed() const { return windowed_; }
  // While windowed: the whole text, where the part begins in it, its length.
  const Text& full() const { return full_; }
  std::size_t start() const { return start_; }
  std::size_t shown() const { return shown_; }
  // The whole text is selected, not just the part.
  bool all() const { return all_; }
  void setAll(bool all) { all_ = all; }

  // Whether a text of that length is for the control to hold.
  bool FitsWhole(std::size_t length) const { return length <= whole_; }
  // Whether what is held should go back into the control, or what the
  // control holds (of that length) into the window.
  bool ShouldHoldWhole() const { return windowed_ && full_.size() <= whole_ / 2; }
  bool ShouldWindow(std::size_t controlLength) const { return !windowed_ && controlLength > whole_; }

  // A text set as a whole: true when it is held here, and a part is to be
  // shown; false when the control is to hold it.
  bool Set(Text text);
  // The control's text, grown too long, now held here.
  void Take(Text text);
  // The held text, for the control to hold again.
  Text Release();

  // The part around the caret (a whole-text position), which the control is
  // to show from now on.
  Text PartAround(std::size_t caret);
  // A whole-text position as one in the part, clamped to it.
  std::size_t InPart(std::size_t position) const;
  // Whether the control still shows the part as it was.
  bool Shows(const Text& part) const;
  // The control's own edit of the part, carried into the whole text.
  void PartEdited(const Text& part);
  // A caret at that position in the part, at an end of it with more text
  // beyond: the part is to move along.
  bool AtEdge(std::size_t caretInPart) const;
  // The whole text from `from` on, `length` units, replaced.
  void Replace(std::size_t from, std::size_t length, const Text& text);

 private:
  std::size_t whole_;
  bool windowed_ = false;
  Text full_;
  std::size_t start_ = 0;
  std::size_t shown_ = 0;
  bool all_ = false;
};

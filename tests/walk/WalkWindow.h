#pragma once

#include <string>

#include "Formling_u.h"
#include "TBitmap.h"
#include "WalkModel.h"
#include "WalkSteps.h"
#include "WindowDriver.h"

namespace walk {

// The program's window in the walk's terms, driven through the window
// driver: new and shown, over an empty document. Every message is answered
// with Enter.
class Window {
 public:
  bool exposed() const { return driver_.Shown(); }
  TForm1& form() { return driver_.Form(); }
  WindowDriver& driver() { return driver_; }
  const std::vector<SeenDialog>& dialogs() const { return driver_.Dialogs(); }
  TEdit& edit(Field field);

  // Clicks into the field, selects all, deletes it and types the text.
  void Type(Field field, const std::string& text);
  // Sets the text at once, as pasting would.
  void Paste(Field field, const std::string& text);
  // Clicks the kind's item; no kind is set directly, since no click unselects.
  void Choose(Kind kind);
  // The kind whose item is shown selected.
  Kind Chosen() const;
  void Press(Button button);
  // Types the figure's numbers (no height for a circle or a square),
  // chooses its kind and presses "zeichnen".
  void Draw(const Figure& figure);

 private:
  WindowDriver driver_;
};

// Empty when the pictures are the same; otherwise BitmapsEqual's report of
// how they differ.
std::string PictureDifference(const TBitmap& expected, const TBitmap& actual);

}  // namespace walk

#pragma once

#include <memory>
#include <string>

#include "DialogWatcher.h"
#include "Formling_u.h"
#include "TBitmap.h"
#include "WalkModel.h"
#include "WalkSteps.h"

namespace walk {

// The program's window, new and shown, over an empty document, driven with
// real mouse and key events. Its dialog watcher answers every message with
// Enter and keeps what each showed.
class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool exposed() const { return exposed_; }
  TForm1& form() { return *form_; }
  const DialogWatcher& dialogs() const { return watcher_; }
  TEdit* edit(Field field) const;

  // Clicks into the field, selects all, deletes it and types the text.
  void Type(Field field, const std::string& text);
  // Sets the text at once, as pasting would.
  void Paste(Field field, const std::string& text);
  // Clicks the item; no kind is set directly, since no click unselects.
  void Choose(Kind kind);
  void Press(Button button);
  // Types the figure's numbers (no height for a circle or a square),
  // chooses its kind and presses "zeichnen".
  void Draw(const Figure& figure);

 private:
  DialogWatcher watcher_;
  std::unique_ptr<TForm1> form_;
  bool exposed_ = false;
};

// Empty when the pictures are the same; otherwise how many pixels differ,
// where, and a small map around the first difference.
std::string PictureDifference(const TBitmap& expected, const TBitmap& actual);

// LeakSanitizer cannot see a widget that is never deleted: Qt keeps every
// widget reachable until the process ends, and with it whatever the widget's
// connections point to (a leaked form with all its controls). Registers a
// check, run after the last test while the application object still lives,
// that no widget is left over.
void ExpectNoWidgetLeftAfterTheTests();

// While it lives, drops the warning that the offscreen platform gives each
// time a message box opens; a walk opens thousands of them.
class QuietSizeHintWarnings {
 public:
  QuietSizeHintWarnings();
  ~QuietSizeHintWarnings();
  QuietSizeHintWarnings(const QuietSizeHintWarnings&) = delete;
  QuietSizeHintWarnings& operator=(const QuietSizeHintWarnings&) = delete;
};

}  // namespace walk

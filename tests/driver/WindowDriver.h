#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlDriver.h"
#include "DialogAnswers.h"
#include "Formling_u.h"
#include "TBitmap.h"
#include "TColor.h"
#include "TRect.h"

// Drives the program's window as a user does, with real input through the
// window system, and reads back what the window shows, in device pixels.
// Written once, over the control driver of the backend.

class WindowDriver {
 public:
  // A new TForm1 over an empty figure list, its create event run, shown and
  // active. The application is titled as the program titles it.
  WindowDriver();
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  // Whether the window came up on the screen.
  bool Shown() const;
  TForm1& Form() { return *form_; }
  const TForm1& Form() const { return *form_; }

  // Clicks into the field, selects all, deletes it and types the text key
  // by key; characters outside ASCII arrive as keys that carry their text.
  void Type(TEdit& field, const std::string& text);
  // Sets the field's text at once, as pasting would, without going through
  // the clipboard (for tabs, control characters, very long texts).
  void Paste(TEdit& field, const std::string& text);
  // A left click in the middle of the button.
  void Click(TButton& button);
  // A left click on the item's radio mark; -1 unselects directly, since no
  // click can.
  void ChooseItem(TRadioGroup& group, int index);
  // The item with this caption, as ChooseItem; -1 when there is none.
  int ItemNamed(const TRadioGroup& group, const std::string& caption) const;

  // Presses Tab where the keyboard focus is.
  void PressTab();
  // The name of the control with the keyboard focus; an item of a radio
  // group as "group/item caption". Empty when nothing has it.
  std::string Focused() const;

  // The window as the window system shows it: its title, its outer frame on
  // the screen, and its background.
  std::string Caption() const;
  TRect Frame() const;
  TColor Color() const;
  // Where the control sits in the window's client area, and its font's
  // pixel height.
  TRect Bounds(const TControl& control) const;
  int FontPixels(const TControl& control) const;
  // Whether Enter presses the button while it merely has the focus.
  bool EnterPresses(const TButton& button) const;

  // What the field shows.
  std::string Text(const TEdit& field) const;
  // The captions of the group's items, and the one shown selected (-1 for none).
  std::vector<std::string> Items(const TRadioGroup& group) const;
  int SelectedItem(const TRadioGroup& group) const;
  // The surface's bitmap, null before the create event made it.
  const TBitmap* Surface() const;
  // What the window shows of the surface, read back from the screen.
  std::unique_ptr<TBitmap> ShownSurface() const;

  // Runs the steps one after the other from the event loop, each as an
  // event of its own, as a user's clicks arrive. False when they had not all
  // run after 20 seconds.
  bool RunFromEventLoop(const std::vector<std::function<void()>>& steps);

  // Every message dialog that opens is read and then answered with this
  // key (Return unless set otherwise).
  void AnswerDialogsWith(DialogKey key);
  const std::vector<SeenDialog>& Dialogs() const;

 private:
  std::unique_ptr<ControlDriver> controls_;
  std::unique_ptr<TForm1> form_;  // goes first, while the dialogs are still answered
  bool shown_ = false;
};

// Registers a check, run after the last test while the application object
// still lives, that no window or control of any test was left undeleted
// (LeakSanitizer cannot see them: the toolkit keeps them reachable).
void ExpectNoWindowLeftAfterTheTests();

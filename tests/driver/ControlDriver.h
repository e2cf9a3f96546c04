#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogAnswers.h"
#include "TBitmap.h"
#include "TButton.h"
#include "TColor.h"
#include "TControl.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TRadioGroup.h"
#include "TRect.h"

// Drives the controls of one form as a user does, with real input through
// the window system, and reads back what they show, in device pixels. One
// implementation per backend (but for the dialog answers: ControlDriver.cpp);
// this interface names no toolkit. While it lives, every message dialog is
// answered (with Return unless set otherwise).
class ControlDriver {
 public:
  enum class Key { Tab, Up, Down, Space, Return, End, Home };

  explicit ControlDriver(TForm& form);
  ~ControlDriver();
  ControlDriver(const ControlDriver&) = delete;
  ControlDriver& operator=(const ControlDriver&) = delete;

  // Shows the form as the program does, makes it the active window and
  // waits until it is on the screen; false when it did not come up.
  bool Show();
  // The pixels per inch the form is laid out at.
  int Dpi() const;

  // A left click in the middle of the control.
  void Click(const TControl& control);
  // A left click on the item's radio mark.
  void ClickItem(const TRadioGroup& group, int index);
  // A key pressed and released where the keyboard focus is.
  void Press(Key key);
  // Text typed key by key where the keyboard focus is; characters outside
  // ASCII arrive as the keyboard layout delivers them.
  void Type(const std::string& text);
  // Clicks into the field, selects all, deletes it and types the text as
  // Type does.
  void Retype(const TEdit& field, const std::string& text);
  // The text put on the clipboard, then pasted with the platform's paste key
  // (Control+V) where the keyboard focus is.
  void Paste(const std::string& text);
  // Lets the event loop handle what is queued (paints included).
  void ProcessEvents();
  // Lets the event loop wait for events and handle them, for about the
  // time at the most.
  void WaitForEvents(int milliseconds);
  // Runs the step from the event loop after the delay, as an event of its
  // own; a step that has not run when the driver goes is dropped.
  void Post(std::function<void()> step, int milliseconds = 0);
  // Ends the running event loop from outside the program, as a bound on a
  // wait for the program to end it.
  void QuitLoop();
  // The window's size as a user drags it.
  void Resize(int width, int height);

  // What the control shows: a field's text, or the caption of a button, a
  // label or a group; UTF-8.
  std::string Text(const TControl& control) const;
  std::vector<std::string> Items(const TRadioGroup& group) const;
  // The item shown checked, -1 for none.
  int CheckedItem(const TRadioGroup& group) const;
  // Whether the keyboard focus is on the control or on one of its items.
  bool HasFocus(const TControl& control) const;
  // The item with the keyboard focus, -1 when it is on none of the group's.
  int FocusedItem(const TRadioGroup& group) const;
  // What the keyboard focus is on as the window system names its kind (a
  // class, a tag); empty when nothing has it.
  std::string FocusedKind() const;
  // The height of the control's font, in pixels.
  int FontPixels(const TControl& control) const;
  // The face the control's font has.
  std::string FontFace(const TControl& control) const;
  // Where the control sits in the form's client area.
  TRect Bounds(const TControl& control) const;
  TRect ItemBounds(const TRadioGroup& group, int index) const;
  bool ScrollBarShown(bool horizontal) const;
  // What the screen shows of the image now, without asking it to paint.
  std::unique_ptr<TBitmap> Screen(const TImage& image) const;
  // How often screen readers were told so far that the image's description
  // may have changed.
  int DescriptionChanges(const TImage& image) const;
  // Marks a part of the image for repainting, as a window moved off it
  // does, and lets it repaint.
  void Expose(const TImage& image, const TRect& part);

  // The form's window as the window system shows it: its title, its outer
  // frame on the screen, and its background.
  std::string Caption() const;
  TRect Frame() const;
  TColor Color() const;
  // Whether Enter presses the button while it merely has the focus.
  bool EnterPresses(const TButton& button) const;

  void AnswerDialogsWith(DialogKey key);
  const std::vector<SeenDialog>& Dialogs() const;

 private:
  DialogAnswers answers_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

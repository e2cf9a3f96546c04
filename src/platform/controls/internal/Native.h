#pragma once

// What a backend of the controls implements, and all it implements: native
// windows and controls that do what they are told and report what the user
// did, and answer what the shared classes ask (is a face there, how wide is
// a text). Every rule (tab order, first focus, the click guard, the radio
// group's tab stop, what closing the main form means, fonts a control takes
// from its form, the face that stands in for a font, a label's size, when
// screen readers hear of a picture, what a message belongs to, what the
// window scrolls) is the shared classes'. A new backend implements the
// classes and functions below in its own folder, and an EntryPoint.cpp with
// the platform's entry function, which returns RunGuiMain() (ProgramMain.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TColor.h"
#include "TRows.h"

class TBitmap;

namespace native {

enum class Kind {
  Button,      // a push button, never a default one: Enter in a field presses none
  Edit,        // a one-line text field without a length limit; what the user inserts goes through Inserting
  Label,       // plain text (an & is shown as it is) of the size given, the form's colour behind it
  GroupFrame,  // a captioned frame that stacks its radio items in one column of equal rows
  RadioItem,   // a radio item in a frame; the arrow keys move between a frame's items
  Image,       // shows a bitmap 1:1 in device pixels at its top-left corner; screen readers see a picture
};

// Pixels at 96 pixels per inch; the backend scales them to the screen.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A font as the shared side has chosen it: a face the system has (else the
// platform's own sans-serif stands in), the character height in pixels at 96
// pixels per inch; the backend scales it to the screen.
struct Font {
  std::string face;
  int height = 11;
  TColor color = clWindowText;
};

// A line of text as a form's screen shows it, in device pixels.
struct TextSize {
  int width = 0;
  int height = 0;
};

// What a native control reports to the shared control it belongs to.
class ControlEvents {
 public:
  // A button was pressed: mouse, space bar, or a screen reader's action.
  virtual void Clicked() = 0;
  // An image was painted: the rows asked for are shown.
  virtual void Painted() = 0;
  // The user checked a radio item (a click, the arrow keys, a screen
  // reader's action); items it unchecked may come too. The program's own
  // SetChecked reports nothing: the shared side knows what it set.
  virtual void CheckChanged() = 0;
  // Enter was pressed on a focused button; the platform's own answer to it
  // (none, a press, a press only after Tab) is held back.
  virtual void EnterPressed() = 0;
  // The user puts text into a field (a paste, typed keys, an input method's
  // text): the field takes the text returned in its place, in place of the
  // selection as the platform's insertion would.
  virtual std::string Inserting(const std::string& text) = 0;

 protected:
  ~ControlEvents() = default;
};

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  // A caption, a field's text, a frame's caption; an image's accessible name.
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;
  virtual void SetBounds(const Bounds& bounds) = 0;
  // A label's size, in device pixels; its bounds place it.
  virtual void SetTextSize(const TextSize& size) = 0;
  virtual void SetFont(const Font& font) = 0;
  // Whether Tab stops at the control. Until told, nothing is a tab stop.
  virtual void SetTabStop(bool tabStop) = 0;
  // A radio item's check.
  virtual void SetChecked(bool checked) = 0;
  virtual bool Checked() const = 0;
  // A label's control: screen readers name it after the label. Null lets go.
  virtual void SetLabelFor(Control* target) = 0;
  // Device pixels per layout pixel where the control is shown.
  virtual double PixelRatio() const = 0;
  // An image's bitmap, shown until replaced; null before the bitmap goes.
  virtual void ShowBitmap(const TBitmap* bitmap) = 0;
  // An image's rows to paint anew (bitmap rows, which are device pixels;
  // Bottom excluded), besides what the platform asks to repaint itself, at
  // the next paint, which reports Painted.
  virtual void InvalidateRows(const TRows& rows) = 0;
  // Tells screen readers that the image's description may have changed.
  virtual void AnnounceDescriptionChanged() = 0;
  // Runs the step from the event loop once the running handler is done; an
  // image's, and never once it has gone.
  virtual void Later(std::function<void()> step) = 0;
  // What an image shows, asked each time a screen reader reads it.
  virtual void SetDescriptionProvider(std::function<std::string()> provider) = 0;
};

// What a native form reports to the shared form.
class FormEvents {
 public:
  // The user asks the window to close (its close button, the window manager).
  virtual void CloseRequested() = 0;
  // The window moved to a screen of another density and has its fonts anew:
  // what was measured is measured again.
  virtual void DensityChanged() = 0;

 protected:
  ~FormEvents() = default;
};

class Form {
 public:
  Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form() = default;

  // A native control on the form's client area, shown; a radio item goes
  // into its frame. It must go before its frame and before the form.
  virtual std::unique_ptr<Control> MakeControl(Kind kind, ControlEvents& events, Control* frame) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // The outer size, frame included.
  virtual void SetBounds(const Bounds& bounds) = 0;
  virtual void SetColor(TColor color) = 0;
  // The window scrolls its client area while it is smaller than the extent,
  // in pixels at 96 dpi from the client area's corner.
  virtual void SetScrollExtent(int width, int height) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The order in which Tab visits the controls: each control's labels, its
  // parts (radio items), the control itself. Those not listed come after.
  // Given first before the form is first shown.
  virtual void SetTabOrder(const std::vector<Control*>& order) = 0;
  // Gives the control the keyboard focus, also when the window is next activated.
  virtual void Focus(Control& control) = 0;
  // Whether the window is the one the user works in: the active window.
  virtual bool IsActive() const = 0;
  // Whether the system has the face as a font that scales to any size.
  virtual bool HasScalableFace(const std::string& face) const = 0;
  // The text on one line in the font, at the density the form is shown at.
  virtual TextSize MeasureText(const Font& font, const std::string& text) const = 0;
};

// What the native application reports to the shared one.
class ApplicationEvents {
 public:
  // The user asks the program to close from outside its forms (a task bar button).
  virtual void CloseRequested() = 0;

 protected:
  ~ApplicationEvents() = default;
};

class Application {
 public:
  Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  virtual ~Application() = default;

  // The name the desktop knows the program by, and the first part of its window classes.
  virtual void SetProgramName(const std::string& name) = 0;
  // The name the desktop shows for the program.
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetMainForm(Form& form) = 0;
  // Handles events until Quit; started runs once the application is shown,
  // before the first event.
  virtual void Run(const std::function<void()>& started) = 0;
  virtual void Quit() = 0;
};

// What the platform lacks when it can show no window at all.
enum class Missing {
  Display,   // a display (a screen, a display server) to show windows on
  Platform,  // a usable window system platform of the toolkit
};

// Ends the program from MakeApplication, when there is nothing to show the
// program on: one line on the error output that says what is missing and
// the platform's detail, and a non-zero exit status. The shared start-up's.
[[noreturn]] void EndForMissing(const std::string& programName, Missing missing, const std::string& detail);

// Ends the program with EndForMissing when there is nothing to show it on.
std::unique_ptr<Application> MakeApplication(const std::string& programName, ApplicationEvents& events);

// A hidden top-level window; application, when there is one, owns it.
std::unique_ptr<Form> MakeForm(FormEvents& events, Application* application);

enum class MessageIcon { None, Error };

// Modal for the whole program, with one button, "OK", which Enter and
// Escape press too; it belongs to the owner, where the platform lets it (it
// stays above it), and is centred on the screen without one. Returns once
// it is closed.
void ShowModalMessage(const std::string& caption, const std::string& text, MessageIcon icon, Form* owner);

}  // namespace native

#pragma once

#include <string>
#include <vector>

// The backend's part of a GUI test program, around the one main() and for
// the checks after the last test. One implementation per backend.
class GuiTestRun {
 public:
  // First in main(): the screen the tests run on.
  static void Begin();
  // Last in main(), once the application object is gone: the result to
  // whoever runs the program.
  static void End(int result);
  // What of the window system's windows or the controls' elements lives
  // still, each named by its kind and caption.
  static std::vector<std::string> WindowsLeft();
  // Whether the toolkit's warning that comes with every message dialog on
  // a headless screen is dropped.
  static void DropDialogWarnings(bool drop);
};

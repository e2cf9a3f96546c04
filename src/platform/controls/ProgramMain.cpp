/*
 * Runs GuiMain with a scoped application object; Application is already null when that object's
 * destructor releases the forms.
 */
#include "ProgramMain.h"

#include "GuiMain.h"
#include "TApplication.h"

int RunGuiMain() {
  int result = 0;
  {
    TApplication application;
    Application = &application;
    result = GuiMain();
    Application = nullptr;
  }
  return result;
}

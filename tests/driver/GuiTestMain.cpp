#include <gtest/gtest.h>

#include "GuiTestRun.h"
#include "TApplication.h"

// GUI tests run with the application object the program would have, on the
// backend's headless screen.
int main(int argc, char** argv) {
  GuiTestRun::Begin();
  ::testing::InitGoogleTest(&argc, argv);
  int result = 1;
  {
    TApplication application;
    Application = &application;
    Application->Initialize();
    result = RUN_ALL_TESTS();
    Application = nullptr;
  }
  GuiTestRun::End(result);
  return result;
}

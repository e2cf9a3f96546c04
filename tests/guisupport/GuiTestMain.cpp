#include <gtest/gtest.h>

#include <cstdlib>

#include "TApplication.h"

// GUI tests run headless, with the application object the program would have.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  TApplication application;
  Application = &application;
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  Application = nullptr;
  return result;
}

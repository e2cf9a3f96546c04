#include <gtest/gtest.h>

#include "TApplication.h"

// GUI tests run with the application object the program would have, in the
// test run's own X server under wine.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TApplication application;
  Application = &application;
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  Application = nullptr;
  return result;
}

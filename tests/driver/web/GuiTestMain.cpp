#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "TApplication.h"

namespace {

// clang-format off
// The page's controller ends the browser with the tests' result.
EM_JS(void, ReportResult, (int result), {
  globalThis.zeichnenTestExit(result);
});
// clang-format on

}  // namespace

// GUI tests run with the application object the program would have, in a
// page of headless chromium that tests/web/test_page.js opens and feeds
// with input.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int result = 1;
  {
    TApplication application;
    Application = &application;
    Application->Initialize();
    result = RUN_ALL_TESTS();
    Application = nullptr;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  ReportResult(result);
  return result;
}

#include "GuiTestRun.h"

#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <cstdio>

using emscripten::val;

namespace {

// clang-format off
// The page's controller (tests/web/test_page.js) ends the browser with the
// tests' result.
EM_JS(void, ReportResult, (int result), {
  globalThis.zeichnenTestExit(result);
});
// clang-format on

}  // namespace

// The page is open and fed with input by its controller before main() runs.
void GuiTestRun::Begin() {}

void GuiTestRun::End(int result) {
  std::fflush(stdout);
  std::fflush(stderr);
  ReportResult(result);
}

// The forms' elements carry the backend's ids; a deleted form takes its own
// with it.
std::vector<std::string> GuiTestRun::WindowsLeft() {
  const val left = val::global("document").call<val>("querySelectorAll", val("[id^=zeichnen-]"));
  std::vector<std::string> named;
  for (int i = 0; i < left["length"].as<int>(); ++i)
    named.push_back(left[i]["tagName"].as<std::string>() + " '" + left[i]["id"].as<std::string>() + "'");
  return named;
}

// The page has no warning to drop.
void GuiTestRun::DropDialogWarnings(bool) {}

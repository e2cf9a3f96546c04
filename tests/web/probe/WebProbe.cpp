// The probe that the browser test loads in the program's place: inside the
// page and under its Content-Security-Policy it goes through what the browser
// backend will build on, and writes what it saw into the page's data-probe
// attribute: emscripten's loader with the page shell's module object, embind's
// val without eval (DYNAMIC_EXECUTION=0), and a handler that waits for the
// page from inside a catch block nested in a try (Asyncify with C++
// exceptions), then rethrows the exception it was handling.
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <exception>
#include <stdexcept>
#include <string>

// Resolves on the page's next task: the caller is suspended until then.
// The body is JavaScript, which clang-format would mangle.
// clang-format off
EM_ASYNC_JS(int, NextTask, (), {
  await new Promise((resolve) => setTimeout(resolve, 0));
  return 7;
});
// clang-format on

int main() {
  std::string steps;
  try {
    try {
      throw std::runtime_error("thrown");
    } catch (const std::exception& error) {
      steps += error.what();
      steps += ", resumed " + std::to_string(NextTask());
      throw;
    }
  } catch (const std::runtime_error& error) {
    steps += ", caught again: " + std::string(error.what());
  }
  const emscripten::val root = emscripten::val::global("document")["documentElement"];
  root.call<void>("setAttribute", std::string("data-probe"), steps);
  return 0;
}

#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "WalkModel.h"

namespace walk {

enum class Button { Zeichnen = 0, Loeschen = 1, Widerrufen = 2 };
const char* NameOf(Button button);

// One thing a user does to the window.
struct Step {
  enum Action {
    Type,    // replaces a field's text key by key
    Paste,   // replaces a field's text at once (tabs, control characters, very long texts)
    Choose,  // selects a kind, or none
    Press,   // clicks a button
  };
  Action action;
  int target;  // a Field, a Kind or a Button
  std::string text;

  Field field() const { return static_cast<Field>(target); }
  Kind kind() const { return static_cast<Kind>(target); }
  Button button() const { return static_cast<Button>(target); }
};

// One line, in a form that can be pasted into a test: type(edtX, "12").
std::string Describe(const Step& step);
// Numbered lines.
std::string Describe(const std::vector<Step>& steps);

// Random steps from a seed, the same ones on every machine. Biased towards
// texts that read as numbers on the surface and towards the buttons, so that
// figures are drawn, cleared and brought back often.
class StepGenerator {
 public:
  explicit StepGenerator(std::uint64_t seed) : rng_(seed) {}
  Step Next();

 private:
  std::uint64_t below(std::uint64_t n) { return rng_() % n; }
  // The same as a count, which is 32 bits wide in the browser build.
  std::size_t sizeBelow(std::size_t n) { return static_cast<std::size_t>(below(n)); }
  bool percent(unsigned p) { return below(100) < p; }
  std::int64_t between(std::int64_t low, std::int64_t high);
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) { return items[below(N)]; }

  std::string text(Field field);
  std::string number(Field field);
  std::string written(std::int32_t value);
  std::string extreme();
  std::string bad(Field field);
  std::string pasted(Field field);

  std::mt19937_64 rng_;
};

}  // namespace walk

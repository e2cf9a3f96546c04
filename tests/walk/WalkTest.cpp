// A long random walk through the real window: every step is checked against
// a model of the rules, and a failing walk is shrunk to a short step list.
//
// ZEICHNEN_WALK_SEED and ZEICHNEN_WALK_STEPS choose another walk;
// ZEICHNEN_WALK_ONLY (step numbers, "3,17,18") walks only those of its
// steps, as a failing walk's report gives them; ZEICHNEN_WALK_SHRINK_SECONDS
// bounds the time spent shrinking a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuietDialogWarnings.h"
#include "RasterScript.h"
#include "TimeScale.h"
#include "WalkModel.h"
#include "WalkSteps.h"
#include "WalkWindow.h"

namespace walk {
namespace {

[[maybe_unused]] const bool kWidgetCheck = (ExpectNoWindowLeftAfterTheTests(), true);

constexpr std::uint64_t kDefaultSeed = 20240611;
constexpr std::uint64_t kDefaultSteps = 10000;
constexpr std::uint64_t kCoveringSteps = 3000;
constexpr std::uint64_t kDefaultShrinkSeconds = 240;
constexpr int kSurfaceWidth = 600;
constexpr int kSurfaceHeight = 400;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(value, &end, 0);
  if (*end != '\0') {
    ADD_FAILURE() << name << "=" << value << " is no number; using " << fallback;
    return fallback;
  }
  return parsed;
}

// The step numbers of ZEICHNEN_WALK_ONLY, counted from 1; empty when unset.
std::vector<std::size_t> OnlyFromEnvironment(std::size_t count) {
  const char* value = std::getenv("ZEICHNEN_WALK_ONLY");
  std::vector<std::size_t> only;
  for (const char* at = value; at && *at;) {
    char* end = nullptr;
    const unsigned long long number = std::strtoull(at, &end, 10);
    if (end == at || number == 0 || number > count || (*end != ',' && *end != '\0')) {
      ADD_FAILURE() << "ZEICHNEN_WALK_ONLY=" << value << " is no list of step numbers from 1 to " << count;
      return {};
    }
    only.push_back(static_cast<std::size_t>(number - 1));
    at = *end ? end + 1 : end;
  }
  return only;
}

std::vector<Step> Generate(std::uint64_t seed, std::uint64_t count) {
  StepGenerator generator(seed);
  std::vector<Step> steps;
  steps.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) steps.push_back(generator.Next());
  return steps;
}

// How often each message and each state of the two lists came up, so that a
// walk that stopped reaching one of them shows.
struct Tally {
  std::size_t drawn = 0;
  std::size_t eingabefehler = 0;
  std::size_t unvollstaendig = 0;
  std::size_t nichtMehrMoeglich = 0;
  // The lists as "löschen widerrufen" finds them.
  std::size_t undoWhileShown = 0;
  std::size_t undoRestoring = 0;
  std::size_t undoWithNothing = 0;
  std::size_t clearWithFigures = 0;
  std::size_t clearOfNothing = 0;
  std::size_t typed = 0;
  std::size_t pasted = 0;
  std::size_t chosen = 0;
  std::size_t mostShown = 0;
  std::size_t pictureChecks = 0;
};

struct Failure {
  std::size_t step;  // index of the step after which a check failed
  std::string what;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Runs the steps on a new window and checks it against the model after each;
// returns the first step whose checks fail.
// mingw-w64's g++ 12 at -O3 reports a -Wrestrict overlap in libstdc++'s
// operator+(const char*, std::string&&) that cannot happen (a known false
// positive of g++ 12); only here, where the warning is reported.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::optional<Failure> Walk(const std::vector<Step>& steps, Fault fault, Tally* tally) {
  const QuietDialogWarnings quiet;
  Window window;
  if (!window.exposed()) return Failure{0, "the window was not shown"};
  Model model(fault);
  Tally ignored;
  Tally& count = tally ? *tally : ignored;
  std::unique_ptr<TBitmap> expected = Replay(kSurfaceWidth, kSurfaceHeight, {});
  std::uint64_t expectedVersion = model.pictureVersion();
  std::size_t dialogsSeen = 0;

  // Nothing of an earlier walk may show in this one: each walk starts as the
  // program does, so that a shrunk list fails alone in a fresh process too.
  {
    std::string what;
    for (std::size_t f = 0; f < kFields; ++f) {
      const std::string text = window.driver().Text(window.edit(static_cast<Field>(f)));
      if (text != model.text[f]) what += "a field starts with " + Quoted(text.substr(0, 80)) + "\n";
    }
    if (window.Chosen() != model.kind) what += std::string("the kind starts as ") + NameOf(window.Chosen()) + "\n";
    if (figurenliste.anzahl() != 0 || figurenliste.anzahlGeloescht() != 0) what += "the figure list is not empty\n";
    if (!window.dialogs().empty()) what += "messages were seen before the first step\n";
    const TBitmap* surface = window.driver().Surface();
    if (surface) what += PictureDifference(*expected, *surface);
    if (!what.empty()) return Failure{0, "before the first step: " + what};
  }

  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    Message predicted = Message::None;
    switch (step.action) {
      case Step::Type:
        ++count.typed;
        model.text[static_cast<std::size_t>(step.field())] = AsAFieldHoldsIt(step.text);
        window.Type(step.field(), step.text);
        break;
      case Step::Paste:
        ++count.pasted;
        model.text[static_cast<std::size_t>(step.field())] = AsAFieldHoldsIt(step.text);
        window.Paste(step.field(), step.text);
        break;
      case Step::Choose:
        ++count.chosen;
        model.kind = step.kind();
        window.Choose(step.kind());
        break;
      case Step::Press:
        switch (step.button()) {
          case Button::Zeichnen:
            predicted = model.Zeichnen();
            if (predicted == Message::None) ++count.drawn;
            break;
          case Button::Loeschen:
            ++(model.shown().empty() ? count.clearOfNothing : count.clearWithFigures);
            model.Loeschen();
            break;
          case Button::Widerrufen:
            ++(!model.shown().empty()      ? count.undoWhileShown
               : !model.setAside().empty() ? count.undoRestoring
                                           : count.undoWithNothing);
            predicted = model.Widerrufen();
            break;
        }
        if (predicted == Message::Eingabefehler) ++count.eingabefehler;
        if (predicted == Message::Unvollstaendig) ++count.unvollstaendig;
        if (predicted == Message::NichtMehrMoeglich) ++count.nichtMehrMoeglich;
        window.Press(step.button());
        break;
    }
    count.mostShown = std::max(count.mostShown, model.shown().size());

    std::string what;
    // The messages that came up during this step, and how they looked.
    std::vector<std::string> messages;
    const std::vector<SeenDialog>& seen = window.dialogs();
    for (; dialogsSeen < seen.size(); ++dialogsSeen) {
      const SeenDialog& dialog = seen[dialogsSeen];
      messages.push_back(dialog.text);
      if (dialog.caption != "Zeichnen" || dialog.hasIcon || !dialog.closed) {
        what += "the message " + Quoted(dialog.text) + " had caption " + Quoted(dialog.caption) +
                (dialog.hasIcon ? ", an icon" : "") + (dialog.closed ? "" : ", and Enter did not close it") + "\n";
      }
    }
    const std::vector<std::string> predictedMessages =
        predicted == Message::None ? std::vector<std::string>{} : std::vector<std::string>{TextOf(predicted)};
    if (messages != predictedMessages) {
      what += "messages: expected " + (predictedMessages.empty() ? "none" : Quoted(predictedMessages[0])) + ", got";
      if (messages.empty()) what += " none";
      for (const std::string& m : messages) what += " " + Quoted(m);
      what += "\n";
    }

    for (std::size_t f = 0; f < kFields; ++f) {
      const auto field = static_cast<Field>(f);
      const bool touched = (step.action == Step::Type || step.action == Step::Paste) && step.field() == field;
      if (!touched && step.action != Step::Press) continue;
      const std::string text = window.driver().Text(window.edit(field));
      if (text != model.text[f]) {
        what += std::string(NameOf(field)) + " holds " + Quoted(text.substr(0, 80)) + " (" +
                std::to_string(text.size()) + " bytes), expected " + Quoted(model.text[f].substr(0, 80)) + " (" +
                std::to_string(model.text[f].size()) + " bytes)\n";
      }
    }
    if (const Kind chosen = window.Chosen(); chosen != model.kind)
      what += std::string("the kind is ") + NameOf(chosen) + ", expected " + NameOf(model.kind) + "\n";
    if (figurenliste.anzahl() != model.shown().size() || figurenliste.anzahlGeloescht() != model.setAside().size()) {
      what += "figures shown/set aside: " + std::to_string(figurenliste.anzahl()) + "/" +
              std::to_string(figurenliste.anzahlGeloescht()) + ", expected " + std::to_string(model.shown().size()) +
              "/" + std::to_string(model.setAside().size()) + "\n";
    }

    // A fresh replay whenever the shown figures changed; the surface is
    // compared with it after every step.
    if (model.pictureVersion() != expectedVersion) {
      expected = Replay(kSurfaceWidth, kSurfaceHeight, model.Picture());
      expectedVersion = model.pictureVersion();
    }
    const TBitmap* surface = window.driver().Surface();
    ++count.pictureChecks;
    if (!surface) {
      what += "the surface has no bitmap\n";
    } else if (const std::string difference = PictureDifference(*expected, *surface); !difference.empty()) {
      what += "the surface differs from the shown figures: " + difference;
    }

    if (!what.empty()) return Failure{i, what};
  }
  return std::nullopt;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

struct Shrunk {
  std::vector<std::size_t> steps;  // indices into the walk's steps
  Failure failure;
  bool complete;  // 1-minimal: leaving out any one step makes the walk pass
  std::size_t runs;
};

std::vector<Step> Pick(const std::vector<Step>& steps, const std::vector<std::size_t>& indices) {
  std::vector<Step> picked;
  picked.reserve(indices.size());
  for (const std::size_t i : indices) picked.push_back(steps[i]);
  return picked;
}

std::vector<std::size_t> AllOf(std::size_t count) {
  std::vector<std::size_t> all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = i;
  return all;
}

// Delta debugging over the steps: keeps the smallest part of the list that
// still fails, each try on a new window and an empty document. The steps
// are kept as their places in the walk, so that the report can name them.
Shrunk Shrink(const std::vector<Step>& walk, std::vector<std::size_t> steps, const Failure& failure, Fault fault,
              std::chrono::milliseconds budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  Shrunk result{{}, failure, true, 0};
  // Whatever follows the failing step cannot matter.
  steps.resize(failure.step + 1);
  auto accept = [&](std::vector<std::size_t> candidate) {
    ++result.runs;
    const std::optional<Failure> f = Walk(Pick(walk, candidate), fault, nullptr);
    if (!f) return false;
    candidate.resize(f->step + 1);
    steps = std::move(candidate);
    result.failure = *f;
    return true;
  };
  std::size_t parts = 2;
  while (steps.size() >= 2) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.complete = false;
      break;
    }
    parts = std::min(parts, steps.size());
    const std::size_t size = steps.size();
    auto begin = [&](std::size_t part) { return part * size / parts; };
    bool reduced = false;
    for (std::size_t part = 0; part < parts && !reduced; ++part) {
      const std::vector<std::size_t> only(steps.begin() + static_cast<std::ptrdiff_t>(begin(part)),
                                          steps.begin() + static_cast<std::ptrdiff_t>(begin(part + 1)));
      if (accept(only)) parts = 2, reduced = true;
    }
    for (std::size_t part = 0; part < parts && !reduced; ++part) {
      std::vector<std::size_t> without(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(begin(part)));
      without.insert(without.end(), steps.begin() + static_cast<std::ptrdiff_t>(begin(part + 1)), steps.end());
      if (accept(without)) parts = std::max<std::size_t>(parts - 1, 2), reduced = true;
    }
    if (reduced) continue;
    if (parts >= steps.size()) break;
    parts = std::min(steps.size(), parts * 2);
  }
  result.steps = steps;
  return result;
}

std::string Report(const std::vector<Step>& walk, const Shrunk& shrunk) {
  return "Shortest failing step list found (" +
         std::string(shrunk.complete ? "no single step can be left out"
                                     : "shrinking stopped at its limit, ZEICHNEN_WALK_SHRINK_SECONDS scaled") +
         ", " + std::to_string(shrunk.runs) + " runs):\n" + Describe(Pick(walk, shrunk.steps)) +
         "which fails after step " + std::to_string(shrunk.failure.step + 1) + ":\n" + shrunk.failure.what;
}

// How to walk the shrunk list alone, in a fresh process.
std::string Alone(std::uint64_t seed, std::size_t count, const Shrunk& shrunk) {
  std::string numbers;
  for (const std::size_t i : shrunk.steps) {
    if (!numbers.empty()) numbers += ',';
    numbers += std::to_string(i + 1);
  }
  return "Alone: ZEICHNEN_WALK_SEED=" + std::to_string(seed) + " ZEICHNEN_WALK_STEPS=" + std::to_string(count) +
         " ZEICHNEN_WALK_ONLY=" + numbers + " walk_test --gtest_filter=WalkTest.*\n";
}

TEST(WalkTest, TheWindowFollowsTheRulesAtEveryStepOfARandomWalk) {
  const std::uint64_t seed = FromEnvironment("ZEICHNEN_WALK_SEED", kDefaultSeed);
  const std::uint64_t count = FromEnvironment("ZEICHNEN_WALK_STEPS", kDefaultSteps);
  const auto budget = Scaled(std::chrono::seconds{FromEnvironment("ZEICHNEN_WALK_SHRINK_SECONDS", kDefaultShrinkSeconds)});
  // First, so that a crash or a hang still tells which walk it was.
  std::cout << "walk: ZEICHNEN_WALK_SEED=" << seed << " ZEICHNEN_WALK_STEPS=" << count << std::endl;

  const std::vector<Step> generated = Generate(seed, count);
  const std::vector<std::size_t> only = OnlyFromEnvironment(generated.size());
  const std::vector<std::size_t> picked = only.empty() ? AllOf(generated.size()) : only;
  const std::vector<Step> steps = Pick(generated, picked);
  if (!only.empty()) std::cout << "walk: only the steps of ZEICHNEN_WALK_ONLY, " << only.size() << " of them\n";
  Tally tally;
  const auto start = std::chrono::steady_clock::now();
  const std::optional<Failure> failure = Walk(steps, Fault::None, &tally);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::cout << "walk: " << steps.size() << " steps in " << seconds << " s (" << tally.typed << " typed, " << tally.pasted
            << " pasted, " << tally.chosen << " kinds chosen), " << tally.pictureChecks << " pictures compared\n"
            << "walk: zeichnen drew " << tally.drawn << ", \"Eingabefehler\" " << tally.eingabefehler
            << ", \"Eingabe unvollständig\" " << tally.unvollstaendig << ", \"Widerrufen ist nicht mehr möglich!\" "
            << tally.nichtMehrMoeglich << "\n"
            << "walk: löschen widerrufen with figures shown " << tally.undoWhileShown << ", with figures set aside "
            << tally.undoRestoring << ", with both lists empty " << tally.undoWithNothing << "; löschen with figures "
            << tally.clearWithFigures << ", of an empty surface " << tally.clearOfNothing << "; at most "
            << tally.mostShown << " figures shown" << std::endl;

  if (failure) {
    const Shrunk shrunk = Shrink(generated, picked, *failure, Fault::None, budget);
    FAIL() << "walk ZEICHNEN_WALK_SEED=" << seed << " ZEICHNEN_WALK_STEPS=" << count << " failed after step "
           << picked[failure->step] + 1 << ", " << Describe(steps[failure->step]) << ":\n"
           << failure->what << Report(generated, shrunk) << Alone(seed, generated.size(), shrunk);
  }

  // A walk of 3 000 steps or more (the default, and the Windows build's walk)
  // must reach every message and every state of the lists; if it does not,
  // the generator has lost its bias.
  if (count >= kCoveringSteps && only.empty()) {
    EXPECT_GT(tally.drawn, 0u);
    EXPECT_GT(tally.eingabefehler, 0u);
    EXPECT_GT(tally.unvollstaendig, 0u);
    EXPECT_GT(tally.nichtMehrMoeglich, 0u);
    EXPECT_GT(tally.undoWhileShown, 0u);
    EXPECT_GT(tally.undoRestoring, 0u);
    EXPECT_GT(tally.undoWithNothing, 0u);
    EXPECT_GT(tally.clearWithFigures, 0u);
    EXPECT_GT(tally.clearOfNothing, 0u);
  }
}

// The walk against a model with a deliberate mistake: it must fail, and the
// shrunk list must be short and need every one of its steps.
struct FaultCase {
  const char* name;
  Fault fault;
  std::size_t longestShrunk;  // the shortest list that shows the mistake, and a little room
};

void PrintTo(const FaultCase& row, std::ostream* os) { *os << row.name; }

class WalkFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WalkFaultTest, IsCaughtAndShrunk) {
  const FaultCase& row = GetParam();
  const std::vector<Step> steps = Generate(kDefaultSeed, 3000);
  const std::optional<Failure> failure = Walk(steps, row.fault, nullptr);
  ASSERT_TRUE(failure.has_value()) << "3000 steps did not notice the mistake";

  const Shrunk shrunk =
      Shrink(steps, AllOf(steps.size()), *failure, row.fault, Scaled(std::chrono::seconds{kDefaultShrinkSeconds}));
  std::cout << Report(steps, shrunk);
  const std::vector<Step> kept = Pick(steps, shrunk.steps);
  EXPECT_TRUE(shrunk.complete);
  EXPECT_LE(kept.size(), row.longestShrunk) << Describe(kept);
  EXPECT_TRUE(Walk(kept, row.fault, nullptr).has_value());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    std::vector<Step> without = kept;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_FALSE(Walk(without, row.fault, nullptr).has_value()) << "step " << i + 1 << " can be left out:\n"
                                                                << Describe(kept);
  }
}

INSTANTIATE_TEST_SUITE_P(ModelMistakes, WalkFaultTest,
                         // Three fields and the button; the kind, four fields and the button.
                         ::testing::Values(FaultCase{"TrailingBlankIsNumber", Fault::TrailingBlankIsNumber, 5},
                                           FaultCase{"QuadratTakesHoehe", Fault::QuadratTakesHoehe, 7}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace walk

// The figure list and the window when memory runs out (ShortMemory.h): the
// list's growth is refused, the rest is met. The list and the surface never
// disagree, the exception display says so in German, and the figures there
// are kept and can still be cleared and brought back.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "Figurenliste.h"
#include "Formling_u.h"
#include "Kreis.h"
#include "QuietDialogWarnings.h"
#include "RasterScript.h"
#include "ShortMemory.h"
#include "WalkModel.h"
#include "WalkWindow.h"

namespace {

// A full list: its capacity, grown by doubling from none, is its size. Its
// growth takes 16 KiB, an undo behind shown figures 8 KiB.
constexpr std::size_t kFull = 1024;
constexpr std::size_t kRefused = 4096;

const char* const kMessage = "Nicht genügend Arbeitsspeicher.";

std::unique_ptr<Formling> Circle(std::size_t index) {
  const auto offset = static_cast<std::int32_t>(index % 32);
  return std::make_unique<Kreis>(10 + 12 * offset, 10 + 12 * static_cast<std::int32_t>(index / 32 % 30), 10);
}

std::size_t Handed(Figurenliste& liste) {
  std::size_t handed = 0;
  liste.restore([&](Formling&) { ++handed; });
  return handed;
}

TEST(FigurenlisteShortOfMemory, NoRoomForTheNextFigureLeavesTheListAsItWas) {
  Figurenliste liste;
  for (std::size_t i = 0; i < kFull; ++i) liste.append(Circle(i));
  std::unique_ptr<Formling> next = Circle(kFull);
  {
    const ShortMemory memory(kRefused);
    EXPECT_THROW(liste.makeRoom(), std::bad_alloc);
    EXPECT_EQ(memory.Refusals(), 1u);
  }
  EXPECT_EQ(liste.anzahl(), kFull);
  liste.makeRoom();
  // With the room made, keeping the figure takes nothing more, however
  // little is left.
  const ShortMemory none(1);
  liste.append(std::move(next));
  EXPECT_EQ(none.Refusals(), 0u);
  EXPECT_EQ(liste.anzahl(), kFull + 1);
}

TEST(FigurenlisteShortOfMemory, ClearAndUndoTakeNothing) {
  Figurenliste liste;
  for (std::size_t i = 0; i < kFull; ++i) liste.append(Circle(i));
  const Formling* first = &liste.figur(0);
  const ShortMemory none(1);
  for (int round = 0; round < 2; ++round) {
    liste.clear();
    ASSERT_EQ(liste.anzahlGeloescht(), kFull);
    EXPECT_EQ(Handed(liste), kFull);
    EXPECT_EQ(liste.anzahl(), kFull);
    EXPECT_EQ(liste.anzahlGeloescht(), 0u);
  }
  EXPECT_EQ(&liste.figur(0), first);
  EXPECT_EQ(none.Refusals(), 0u);
}

TEST(FigurenlisteShortOfMemory, UndoBehindShownFiguresKeepsThemSetAside) {
  Figurenliste liste;
  for (std::size_t i = 0; i < kFull; ++i) liste.append(Circle(i));
  liste.clear();
  liste.append(Circle(0));
  {
    const ShortMemory memory(kRefused);
    EXPECT_THROW(Handed(liste), std::bad_alloc);
  }
  EXPECT_EQ(liste.anzahl(), 1u);
  EXPECT_EQ(liste.anzahlGeloescht(), kFull);
  EXPECT_EQ(Handed(liste), kFull);
  EXPECT_EQ(liste.anzahl(), kFull + 1);
}

}  // namespace

namespace walk {
namespace {

[[maybe_unused]] const bool kWindowCheck = (ExpectNoWindowLeftAfterTheTests(), true);

std::unique_ptr<TBitmap> Copy(const TBitmap& bitmap) {
  auto copy = std::make_unique<TBitmap>(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) copy->SetPixel(x, y, bitmap.Pixel(x, y));
  return copy;
}

const Figure kNext{Kind::Quadrat, 300, 200, 60, 60};

// The window with a full list; every command of its buttons runs short of
// memory while isShort is set. What the exception display shows comes after
// the command, with the memory the failure left.
class WindowShortOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.exposed());
    TForm1& form = window.form();
    for (std::size_t i = 0; i < kFull; ++i) {
      std::unique_ptr<Formling> figure = Circle(i);
      figure->zeichne(*form.zeichenflaeche);
      figurenliste.append(std::move(figure));
    }
    for (TButton* button : {form.btnZeichne, form.btnLoeschen, form.btnWiderrufen}) {
      button->OnClick = [this, command = button->OnClick](TObject* sender) {
        std::optional<ShortMemory> memory;
        if (isShort) memory.emplace(kRefused);
        // Counted also when the command throws.
        struct Tally {
          const std::optional<ShortMemory>& memory;
          std::size_t& total;
          ~Tally() {
            if (memory) total += memory->Refusals();
          }
        } tally{memory, refusals};
        command(sender);
      };
    }
    window.Type(Field::X, std::to_string(kNext.x));
    window.Type(Field::Y, std::to_string(kNext.y));
    window.Type(Field::Breite, std::to_string(kNext.breite));
    window.Type(Field::Hoehe, "");
    window.Choose(kNext.kind);
    full = Copy(*window.driver().Surface());
  }

  // Runs the presses from the event loop, as a user's clicks come; after
  // each, `after` sees the window.
  void Press(const std::vector<Button>& buttons, const std::function<void(std::size_t)>& after) {
    std::vector<std::function<void()>> steps;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      steps.emplace_back([this, &buttons, &after, i] {
        window.Press(buttons[i]);  // returns once a message is closed
        after(i);
      });
    }
    ASSERT_TRUE(window.driver().RunFromEventLoop(steps)) << "the event loop did not get to the next command";
  }

  std::string Difference(const TBitmap& expected) { return PictureDifference(expected, *window.driver().Surface()); }

  const QuietDialogWarnings quiet;
  Window window;
  bool isShort = false;
  std::size_t refusals = 0;
  std::unique_ptr<TBitmap> full;
};

TEST_F(WindowShortOfMemory, ZeichnenDrawsNothingAndSaysSo) {
  isShort = true;
  Press({Button::Zeichnen, Button::Zeichnen}, [&](std::size_t press) {
    EXPECT_EQ(figurenliste.anzahl(), kFull) << "press " << press;
    EXPECT_EQ(Difference(*full), "") << "press " << press << ": the surface is not what the list holds";
  });
  EXPECT_GE(refusals, 2u);
  const std::vector<SeenDialog>& seen = window.dialogs();
  ASSERT_EQ(seen.size(), 2u);
  for (const SeenDialog& dialog : seen) {
    EXPECT_EQ(dialog.text, kMessage);
    EXPECT_EQ(dialog.caption, "Zeichnen");
    EXPECT_TRUE(dialog.errorIcon);
    EXPECT_EQ(dialog.buttons.size(), 1u);
    EXPECT_TRUE(dialog.closed);
  }
}

TEST_F(WindowShortOfMemory, ClearAndUndoStillWorkAndZeichnenOnceThereIsRoom) {
  const std::unique_ptr<TBitmap> blank = std::make_unique<TBitmap>(full->Width(), full->Height());
  std::unique_ptr<TBitmap> withNext = Copy(*full);
  Replay(*withNext, CallsOf(kNext));
  isShort = true;
  Press({Button::Zeichnen, Button::Loeschen, Button::Widerrufen, Button::Loeschen, Button::Widerrufen},
        [&](std::size_t press) {
          const bool cleared = press % 2 == 1;
          EXPECT_EQ(figurenliste.anzahl(), cleared ? 0 : kFull) << "press " << press;
          EXPECT_EQ(figurenliste.anzahlGeloescht(), cleared ? kFull : 0) << "press " << press;
          EXPECT_EQ(Difference(cleared ? *blank : *full), "") << "press " << press;
        });
  // The one message is zeichnen's.
  EXPECT_EQ(window.dialogs().size(), 1u);
  isShort = false;
  Press({Button::Zeichnen}, [&](std::size_t) {
    EXPECT_EQ(figurenliste.anzahl(), kFull + 1);
    EXPECT_EQ(Difference(*withNext), "");
  });
  EXPECT_EQ(window.dialogs().size(), 1u);
}

}  // namespace
}  // namespace walk

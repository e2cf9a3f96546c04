/*
 * Tests how a Figurenliste owns its figures across append, clear and restore. Probes carry an id
 * and log their destruction, so a test can tell shown, set aside and released figures apart by
 * comparing lists of ids. A clear sets the shown figures aside and releases those of the clear
 * before it; a restore brings the ones set aside back in their old order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Figurenliste.h"
#include "Kreis.h"

namespace {

// A figure that knows which one it is and whether it has been released.
class Probe : public Kreis {
 public:
  // The id doubles as the circle's x. The log is held by reference, so it must live longer than
  // the probe.
  Probe(int which, std::vector<int>& released) : Kreis(which, 0, 1), id(which), released_(released) {}
  ~Probe() override { released_.push_back(id); }
  const int id;

 private:
  std::vector<int>& released_;
};

class FigurenlisteTest : public ::testing::Test {
 protected:
  void Append(int from, int to) {
    for (int id = from; id < to; ++id) liste.append(std::make_unique<Probe>(id, released));
  }
  std::vector<int> Shown() const {
    std::vector<int> ids;
    for (std::size_t i = 0; i < liste.anzahl(); ++i) ids.push_back(static_cast<const Probe&>(liste.figur(i)).id);
    return ids;
  }
  std::vector<int> SetAside() const {
    std::vector<int> ids;
    for (std::size_t i = 0; i < liste.anzahlGeloescht(); ++i)
      ids.push_back(static_cast<const Probe&>(liste.geloeschteFigur(i)).id);
    return ids;
  }
  std::vector<int> Restore() {
    std::vector<int> handed;
    liste.restore([&](Formling& f) { handed.push_back(static_cast<Probe&>(f).id); });
    return handed;
  }
  // Which figures were released, in order of their ids: the standard
  // libraries release a vector's elements in different orders (libc++, the
  // browser build's, from the back).
  std::vector<int> Released() const {
    std::vector<int> ids = released;
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::vector<int> Ids(int from, int to) {
    std::vector<int> ids;
    for (int id = from; id < to; ++id) ids.push_back(id);
    return ids;
  }

  // Members are destroyed in reverse order of declaration, so the probes that liste still holds
  // can write to this log.
  std::vector<int> released;  // outlives liste
  Figurenliste liste;
};

TEST_F(FigurenlisteTest, ClearOfAnEmptyListReleasesThePreviousClearsFigures) {
  Append(0, 2);
  liste.clear();
  // Nothing is shown any more, so this clear sets nothing aside, yet it still drops the two
  // figures the first one kept.
  liste.clear();
  EXPECT_EQ(Released(), (std::vector<int>{0, 1}));
  EXPECT_EQ(liste.anzahlGeloescht(), 0u);
  EXPECT_TRUE(Restore().empty());
  EXPECT_EQ(liste.anzahl(), 0u);
}

TEST_F(FigurenlisteTest, RestoreWithNothingSetAsideHandsOverNothing) {
  EXPECT_TRUE(Restore().empty());
  EXPECT_EQ(liste.anzahl(), 0u);
}

TEST_F(FigurenlisteTest, ThreeAppendsClearRestoreGiveTheSameFiguresOldestFirst) {
  Append(0, 3);
  liste.clear();
  EXPECT_EQ(liste.anzahl(), 0u);
  EXPECT_EQ(SetAside(), Ids(0, 3));
  EXPECT_EQ(Restore(), Ids(0, 3));
  EXPECT_EQ(Shown(), Ids(0, 3));
  EXPECT_EQ(liste.anzahlGeloescht(), 0u);
  EXPECT_TRUE(released.empty());
}

TEST_F(FigurenlisteTest, ClearRestoreClearKeepsAllFiguresAside) {
  Append(0, 3);
  liste.clear();
  // The restore leaves nothing set aside, so the second clear has no older figures to release.
  Restore();
  liste.clear();
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(SetAside(), Ids(0, 3));
}

TEST_F(FigurenlisteTest, KeepsEveryFigureBeyondAHundred) {
  Append(0, 250);
  EXPECT_EQ(liste.anzahl(), 250u);
  liste.clear();
  EXPECT_EQ(Restore(), Ids(0, 250));
  EXPECT_EQ(Shown(), Ids(0, 250));
  EXPECT_TRUE(released.empty());
}

TEST_F(FigurenlisteTest, NextClearReleasesFiguresSetAsideBeforeNewDrawings) {
  Append(0, 5);
  liste.clear();
  // Ids 5 to 105 are 101 new figures; ids 0 to 4 stay set aside beside them until the next clear.
  Append(5, 106);
  EXPECT_EQ(liste.anzahl(), 101u);
  EXPECT_EQ(SetAside(), Ids(0, 5));
  liste.clear();
  EXPECT_EQ(Released(), Ids(0, 5));
  EXPECT_EQ(SetAside(), Ids(5, 106));
}

TEST_F(FigurenlisteTest, AFailureWhileRedrawingLosesNoFigure) {
  Append(0, 4);
  liste.clear();
  // The callback fails at the second of four figures. The list must still show all four and keep
  // none aside, so getting figures back cannot depend on each redraw succeeding.
  EXPECT_THROW(liste.restore([](Formling& f) {
    if (static_cast<Probe&>(f).id == 1) throw std::runtime_error("canvas");
  }),
               std::runtime_error);
  EXPECT_EQ(Shown(), Ids(0, 4));
  EXPECT_EQ(liste.anzahlGeloescht(), 0u);
}

TEST(FigurenlisteLifetimeTest, ReleasesWhatItHoldsWhenItGoes) {
  std::vector<int> released;
  {
    Figurenliste liste;
    liste.append(std::make_unique<Probe>(1, released));
    liste.clear();
    // One probe is set aside and one is shown when the scope ends, so the destructor has to
    // release both groups.
    liste.append(std::make_unique<Probe>(2, released));
  }
  std::sort(released.begin(), released.end());
  EXPECT_EQ(released, (std::vector<int>{1, 2}));
}

}  // namespace

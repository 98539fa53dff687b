// What a finger must hit: a touch press while a column is carried lands on the drop field the
// finger clearly meant, and the game then drops the column there.
#include "app/web/touch_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/rules/store.h"
#include "tests/support/test_support.h"

namespace {

TEST(TouchReach, APressGoesToTheTargetTheFingerClearlyMeant) {
  // a pair of fields 30 apart, as the boards have them, and one alone
  const std::vector<TPicturePoint> targets = {{100, 100}, {130, 100}, {300, 300}};
  const struct {
    TPicturePoint At;
    TPicturePoint Lands;
  } cases[] = {
      {{300, 320}, {300, 300}},  // one target, 20 away: the press lands on it
      {{300, 321}, {300, 321}},  // just past the reach of 20: the aim stays
      {{312, 316}, {300, 300}},  // exactly at the reach, diagonally (12, 16 -> 20)
      {{115, 100}, {115, 100}},  // halfway between the pair: the finger's own aim decides
      {{112, 100}, {112, 100}},  // 12 and 18 away: too close to call
      {{108, 100}, {100, 100}},  // 8 and 22 away: the nearer one is meant
      {{85, 100}, {100, 100}},   // beside the pair, the far one out of reach
      {{500, 500}, {500, 500}},  // nothing near
  };
  for (const auto& c : cases) {
    const TPicturePoint lands = TouchPressPoint(c.At, 20, targets);
    EXPECT_EQ(lands.X, c.Lands.X) << c.At.X << "," << c.At.Y;
    EXPECT_EQ(lands.Y, c.Lands.Y) << c.At.X << "," << c.At.Y;
  }
  EXPECT_EQ(TouchPressPoint({1, 2}, 20, {}).X, 1);
}

TEST(TouchReach, TheReachIsAFingerOnTheShownPicture) {
  EXPECT_EQ(FingerReachInPicture(600), FingerReachCss);      // shown at its own size
  EXPECT_EQ(FingerReachInPicture(390), 33);                  // a landscape phone: 22 * 600 / 390
  EXPECT_EQ(FingerReachInPicture(0), 0);                     // nothing shown
}

// The scripted game of the golden traces: row 4 lifted by a tap; then a finger that misses the
// drop field's small target still drops the column there.
TEST(TouchReach, ACarriedColumnDropsWhereTheFingerMeantIt) {
  TestGame game(3);
  game.RunTo(11);
  game.Move(51, 200);  // START acts while held during a tick
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Tick(140);
  std::array<TPicturePoint, DropFieldCapacity> room;
  EXPECT_TRUE(CarriedColumnTargets(room).empty()) << "nothing carried, nothing to aim at";
  game.Move(240, 132);
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Tick();
  ASSERT_GT(CarriedStones[1], 0);
  const auto targets = CarriedColumnTargets(room);
  ASSERT_FALSE(targets.empty());
  // the field the golden script drops on; 18 pixels off is outside the game's own reach of the
  // field and inside a phone finger's
  const TPicturePoint field{346, 270};
  ASSERT_TRUE(std::any_of(targets.begin(), targets.end(),
                          [&](TPicturePoint t) { return t.X == field.X && t.Y == field.Y; }));
  const TPicturePoint aim{field.X + 18, field.Y};
  const TPicturePoint lands = TouchPressPoint(aim, FingerReachInPicture(390), targets);
  ASSERT_EQ(lands.X, field.X);
  game.Move(lands.X, lands.Y);
  game.Press(TMouseButton::Left);
  game.Tick();
  EXPECT_EQ(CarriedStones[1], 0) << "the column went onto the field";
}

}  // namespace

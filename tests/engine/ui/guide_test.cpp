// Tests of the first-run guide and the store hint: shown only when an app turns them on, one
// step per click, again from the help button, and the hint once per run.
#include <gtest/gtest.h>

#include "engine/globals.h"
#include "engine/rules/store.h"
#include "engine/shell/form.h"
#include "engine/ui/buttons.h"
#include "engine/ui/guide.h"
#include "engine/world/pool.h"
#include "tests/support/test_support.h"

namespace {

TGameOptions WithGuide(bool atStart, bool hints) {
  TGameOptions options;
  options.FixedSeed = 1;
  options.GuideAtStart = atStart;
  options.Hints = hints;
  return options;
}

void PressHelp(TestGame& game) {
  game.Move(ButtonCentre(ButtonHilfe));
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);  // the click of this press reaches the next tick
  game.Tick();
}

TEST(Guide, TheEngineAndTheRunnerShowNone) {
  TestGame game;
  game.Load();
  game.Tick();
  EXPECT_EQ(GuideShown(), 0);
  PressHelp(game);
  ASSERT_EQ(Screen, ScreenHelp);
  EXPECT_EQ(GuideShown(), 0);
}

TEST(Guide, AFirstStartShowsTheStepsAndEachClickMovesOn) {
  TestGame game(WithGuide(true, false));
  game.Load();
  EXPECT_EQ(GuideShown(), 1);
  EXPECT_NE(FindQueuedText(110, 300, FontMediumBlue, "KLICKEN: WEITER"), 0);
  for (int step = 2; step <= GuideSteps; ++step) {
    game.Click(300, 450);
    game.Tick();
    EXPECT_EQ(GuideShown(), step);
  }
  game.Click(300, 450);
  game.Tick();
  EXPECT_EQ(GuideShown(), 0);
  game.Tick(30);
  EXPECT_EQ(GuideShown(), 0) << "it never comes back by itself";
  // without hints the help button shows the help alone
  PressHelp(game);
  ASSERT_EQ(Screen, ScreenHelp);
  EXPECT_EQ(GuideShown(), 0);
}

TEST(Guide, WithHintsTheHelpButtonShowsItAgainAndItsOwnClickDoesNotMoveIt) {
  TestGame game(WithGuide(false, true));
  game.Load();
  game.Tick();
  EXPECT_EQ(GuideShown(), 0) << "not a first start";
  PressHelp(game);
  ASSERT_EQ(Screen, ScreenHelp);
  EXPECT_EQ(GuideShown(), 1);
  game.Click(300, 450);
  game.Tick();
  EXPECT_EQ(GuideShown(), 2);
  // leaving and entering the help screen starts it over
  game.Move(ButtonCentre(ButtonSpiel));
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Tick();
  PressHelp(game);
  EXPECT_EQ(GuideShown(), 1);
}

TEST(Guide, TheStoreHintComesOnceWhenTheEmptyRowsRunLow) {
  TestGame game(WithGuide(false, true));
  game.Load();
  game.Move(ButtonCentre(ButtonStart));
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Move(300, 450);
  game.Tick();
  ASSERT_EQ(GameRunning, 1);
  EXPECT_FALSE(HintShown());
  int ticks = 0;
  while (!HintShown() && GameEnded == 0 && ticks < 5000) {
    game.Tick();
    ++ticks;
  }
  ASSERT_TRUE(HintShown()) << "the store fills while nobody plays";
  int full = 0;
  for (int row = FirstStoreRow; row <= LastStoreRow; ++row) full += StoreStones[row][1] > 0;
  EXPECT_EQ(LastStoreRow - FirstStoreRow + 1 - full, HintEmptyRows);
  game.Tick(HintTicks);
  EXPECT_FALSE(HintShown());
  // a new game fills the store again, and the hint does not come back
  game.Move(ButtonCentre(ButtonStart));
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  for (int k = 0; k < 3000 && GameEnded == 0; ++k) {
    game.Tick();
    ASSERT_FALSE(HintShown());
  }
}

}  // namespace

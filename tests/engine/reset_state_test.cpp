// ResetAllState: a game started after another one in the same process starts exactly as the first
// did, whatever the other left behind (a held button, a running game, pop-ups, a swing).
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/rules/game.h"
#include "engine/rules/popups.h"
#include "engine/rules/store.h"
#include "engine/shell/drawing.h"
#include "engine/shell/lighting.h"
#include "engine/ui/buttons.h"
#include "engine/world/pool.h"
#include "tests/support/test_support.h"

namespace {

// What a game shows and holds after its first full frame.
struct TFirstFrame {
  TObjectPool Objects;
  std::array<int32_t, StoreRowCount + 1> Countdowns;
  std::array<int32_t, FloorTileCapacity + 1> Brightness;
  int32_t Texts, Lights, Right, Left, Points, Shake, Running;
  std::array<int16_t, PopupCapacity + 1> PopupLives;
};

TFirstFrame LoadAndRecord() {
  TestGame game(1);
  game.Load();
  return {Pool,       RowCountdown, TileBrightness, TextCount,   LightCount, RightButton,
          LeftButton, Score,        ShakeAmount,    GameRunning, PopupLife};
}

// A game left in the middle of play, the right button still held over SOUND.
void PlayAndLeaveMidGame() {
  TestGame game(2);
  game.Load();
  game.Move(Pool.X[ButtonStart], Pool.Y[ButtonStart]);
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Tick(400);
  AddScorePopup(300, 300, FontSmallGreen, "99");
  StartShake();
  game.Move(Pool.X[ButtonSound], Pool.Y[ButtonSound]);
  game.Press(TMouseButton::Right);
  game.Tick(3);
  ASSERT_EQ(GameRunning, 1);
  ASSERT_EQ(RightButton, 1);
}

TEST(ResetAllState, AGameAfterAnotherStartsAsTheFirstDid) {
  TempWorkingDirectory directory("tarvolin-reset-state");
  const TFirstFrame first = LoadAndRecord();
  PlayAndLeaveMidGame();
  const TFirstFrame again = LoadAndRecord();

  EXPECT_EQ(std::memcmp(&first.Objects, &again.Objects, sizeof(TObjectPool)), 0);
  EXPECT_EQ(first.Countdowns, again.Countdowns);
  EXPECT_EQ(first.Brightness, again.Brightness);
  EXPECT_EQ(first.PopupLives, again.PopupLives);
  EXPECT_EQ(again.Texts, first.Texts);
  EXPECT_EQ(again.Lights, first.Lights);
  EXPECT_EQ(again.Right, 0);
  EXPECT_EQ(again.Left, 0);
  EXPECT_EQ(again.Points, 0);
  EXPECT_EQ(again.Shake, 0);
  EXPECT_EQ(again.Running, 0);
}

}  // namespace

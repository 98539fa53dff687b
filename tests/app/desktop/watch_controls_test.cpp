// Tests of the controls of a watched replay: the ticks played per frame at every speed, pause and
// step, restart and the end.
#include "app/desktop/watch_controls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ticks of the next frames.
std::vector<int> Frames(TWatchControls& controls, int frames) {
  std::vector<int> ticks;
  for (int i = 0; i < frames; ++i) ticks.push_back(controls.TicksThisFrame());
  return ticks;
}

TEST(WatchControls, EverySpeedPlaysItsShareOfTicks) {
  struct TCase {
    int Faster;  // + presses from 1x; negative for - presses
    std::vector<int> Ticks;
    const char* Caption;
  };
  const TCase cases[] = {
      {-2, {0, 0, 0, 1, 0, 0, 0, 1}, "1/4x"},
      {-9, {0, 0, 0, 1, 0, 0, 0, 1}, "1/4x"},  // no slower than 1/4x
      {-1, {0, 1, 0, 1, 0, 1, 0, 1}, "1/2x"},
      {0, {1, 1, 1, 1, 1, 1, 1, 1}, "1x"},
      {1, {2, 2, 2, 2, 2, 2, 2, 2}, "2x"},
      {3, {8, 8, 8, 8, 8, 8, 8, 8}, "8x"},
      {9, {8, 8, 8, 8, 8, 8, 8, 8}, "8x"},  // no faster than 8x
  };
  for (const TCase& c : cases) {
    TWatchControls controls;
    for (int i = 0; i < c.Faster; ++i) controls.Key(TWatchKey::Faster);
    for (int i = 0; i < -c.Faster; ++i) controls.Key(TWatchKey::Slower);
    EXPECT_EQ(Frames(controls, 8), c.Ticks) << c.Caption;
    EXPECT_EQ(controls.Caption(), c.Caption);
  }
}

// A slow speed carries the part of a tick over a change of speed: no tick is lost or doubled.
TEST(WatchControls, ChangingSpeedKeepsTheTickStarted) {
  TWatchControls controls;
  controls.Key(TWatchKey::Slower);
  controls.Key(TWatchKey::Slower);
  EXPECT_EQ(Frames(controls, 3), (std::vector<int>{0, 0, 0}));  // 3 quarters gathered
  controls.Key(TWatchKey::Faster);
  EXPECT_EQ(Frames(controls, 2), (std::vector<int>{1, 0}));  // 3 + 2: one tick, 1 left
}

TEST(WatchControls, PauseStopsAndStepPlaysOneTick) {
  TWatchControls controls;
  controls.Key(TWatchKey::Faster);
  controls.Key(TWatchKey::Pause);
  EXPECT_TRUE(controls.Paused());
  EXPECT_EQ(controls.Caption(), "2x paused");
  EXPECT_EQ(Frames(controls, 3), (std::vector<int>{0, 0, 0}));
  controls.Key(TWatchKey::Step);
  controls.Key(TWatchKey::Step);  // two presses before the frame are one step
  EXPECT_EQ(Frames(controls, 3), (std::vector<int>{1, 0, 0}));
  controls.Key(TWatchKey::Pause);
  EXPECT_EQ(Frames(controls, 2), (std::vector<int>{2, 2}));

  // a step while playing pauses
  controls.Key(TWatchKey::Step);
  EXPECT_EQ(Frames(controls, 2), (std::vector<int>{1, 0}));
  EXPECT_TRUE(controls.Paused());
}

TEST(WatchControls, TheEndStandsUntilRestartedOrLeft) {
  TWatchControls controls;
  controls.Ended();
  controls.Key(TWatchKey::Step);
  EXPECT_EQ(Frames(controls, 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(controls.Caption(), "1x at the end");
  EXPECT_FALSE(controls.TakeRestart());

  controls.Key(TWatchKey::Restart);
  EXPECT_TRUE(controls.TakeRestart());
  EXPECT_FALSE(controls.TakeRestart());  // asked once
  EXPECT_FALSE(controls.Paused());  // a step at the end does not pause
  EXPECT_EQ(Frames(controls, 1), (std::vector<int>{1}));
  controls.Key(TWatchKey::Pause);
  controls.Key(TWatchKey::Restart);
  EXPECT_TRUE(controls.TakeRestart());
  EXPECT_TRUE(controls.Paused());  // a restart keeps the pause
  EXPECT_EQ(Frames(controls, 1), (std::vector<int>{0}));

  EXPECT_FALSE(controls.Leaving());
  controls.Key(TWatchKey::Leave);
  EXPECT_TRUE(controls.Leaving());
  EXPECT_EQ(Frames(controls, 1), (std::vector<int>{0}));
}

}  // namespace

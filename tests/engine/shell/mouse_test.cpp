// Mouse input: the four handlers record the pointer, the held buttons, the click latch and the
// Ctrl + left sound switch; the tick clears the latch.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// Every test starts with no mouse button held, no click latched and sound on. The TestGame
// supplies the form whose handlers are called.
class MouseInput : public ::testing::Test {
 protected:
  void SetUp() override {
    LeftButton = 0;
    RightButton = 0;
    Clicked = 0;
    SoundOn = 1;
  }
  TestGame game;
};

TEST_F(MouseInput, PressesAndReleasesSetAndClearTheHeldButtons) {
  struct Case {
    const char* what;
    TMouseButton button;
    bool ctrl;
    uint8_t left, right, sound;  // after the press
  };
  // With Ctrl held, the left press switches the sound and does not count as holding the left
  // button, so left stays 0 while sound drops from 1 to 0.
  const Case cases[] = {
      {"left", TMouseButton::Left, false, 1, 0, 1},
      {"right", TMouseButton::Right, false, 0, 1, 1},
      {"middle", TMouseButton::Middle, false, 0, 0, 1},
      {"ctrl + left switches the sound", TMouseButton::Left, true, 0, 0, 0},
      {"ctrl + right", TMouseButton::Right, true, 0, 0, 1},
      {"ctrl + middle", TMouseButton::Middle, true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp is called by hand so each case starts with sound on. Without it, the Ctrl + left case
    // would hand its switched-off sound to the cases after it.
    SetUp();
    // {c.ctrl} is the shift state with only the Ctrl flag set from the case.
    game.Form.DXDraw1MouseDown(c.button, {c.ctrl}, 10, 20);
    EXPECT_EQ(LeftButton, c.left);
    EXPECT_EQ(RightButton, c.right);
    EXPECT_EQ(SoundOn, c.sound);
    game.Form.DXDraw1MouseUp(c.button, {c.ctrl}, 10, 20);
    EXPECT_EQ(LeftButton, 0);
    EXPECT_EQ(RightButton, 0);
    // The release never switches the sound back, so the value after the press must survive it.
    EXPECT_EQ(SoundOn, c.sound);
  }
}

// The switch flips SoundOn on each Ctrl + left press: 1 to 0 on the first press and 0 back to 1 on
// the second. The release between them changes nothing.
TEST_F(MouseInput, EachCtrlLeftPressSwitchesTheSoundOnce) {
  game.Press(TMouseButton::Left, true);
  EXPECT_EQ(SoundOn, 0);
  game.Release(TMouseButton::Left);
  EXPECT_EQ(SoundOn, 0);
  EXPECT_EQ(Clicked, 1);  // the click of a Ctrl press still counts
  game.Press(TMouseButton::Left, true);
  EXPECT_EQ(SoundOn, 1);
}

TEST_F(MouseInput, AReleaseClearsTheButtonWhateverKeysAreHeld) {
  game.Press(TMouseButton::Left);
  game.Press(TMouseButton::Right);
  game.Form.DXDraw1MouseUp(TMouseButton::Left, {true}, 0, 0);
  EXPECT_EQ(LeftButton, 0);
  EXPECT_EQ(RightButton, 1);
  game.Form.DXDraw1MouseUp(TMouseButton::Right, {true}, 0, 0);
  EXPECT_EQ(RightButton, 0);
}

TEST_F(MouseInput, OnlyMovesChangeThePointerPosition) {
  game.Move(-5, 700);  // positions are not clamped
  EXPECT_EQ(MouseX, -5);
  EXPECT_EQ(MouseY, 700);
  // The coordinates given with a press or release are not stored, so the pointer stays at the last
  // move.
  game.Form.DXDraw1MouseDown(TMouseButton::Left, {}, 100, 200);
  game.Form.DXDraw1MouseUp(TMouseButton::Left, {}, 300, 400);
  EXPECT_EQ(MouseX, -5);
  EXPECT_EQ(MouseY, 700);
}

TEST_F(MouseInput, BeforeTheFirstMoveThePointerIsInTheMiddle) {
  game.Load();
  EXPECT_EQ(MouseX, 400);
  EXPECT_EQ(MouseY, 300);
}

TEST_F(MouseInput, AHeldButtonLastsEveryTickAndItsClickExactlyOne) {
  game.Load();
  game.Move(50, 300);  // over the left bar, where nothing reacts
  game.Press(TMouseButton::Left);
  // While the button is held, LeftButton stays 1 on every tick and Clicked stays 0. The latch is
  // set only by the release and cleared by the very next tick.
  for (int tick = 1; tick <= 30; ++tick) {
    game.Tick();
    ASSERT_EQ(LeftButton, 1) << tick;
    ASSERT_EQ(Clicked, 0) << tick;
  }
  game.Release(TMouseButton::Left);
  EXPECT_EQ(LeftButton, 0);
  EXPECT_EQ(Clicked, 1);
  game.Tick();
  EXPECT_EQ(Clicked, 0);
}

// Clicked is a flag, not a counter: two clicks before a tick still leave it at 1, and one tick
// clears it.
TEST_F(MouseInput, SeveralClicksBetweenTwoTicksCountAsOne) {
  game.Load();
  game.Click(50, 300);
  game.Click(50, 310);
  EXPECT_EQ(Clicked, 1);
  game.Tick();
  EXPECT_EQ(Clicked, 0);
  game.Tick();
  EXPECT_EQ(Clicked, 0);
}

}  // namespace

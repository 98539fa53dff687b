// Button actions and the exit dialog: the settings' steps and bounds, the screen buttons, START
// and ENDE, the buttons that do nothing on the winner entry, and leaving through the dialog.
#include "engine/ui/buttons.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/ui/winner_entry.h"
#include "engine/world/pool.h"
#include "tests/support/test_support.h"

namespace {

// The buttons act on the globals directly; each test starts on the game screen without a game,
// without the dialog and with no mouse button held.
class ButtonTest : public testing::Test {
 protected:
  // FreeAllObjects empties the pool, so the dialog box and its Ja and Nein buttons start out not
  // live.
  void SetUp() override {
    FreeAllObjects();
    Screen = ScreenGame;
    DialogOpen = 0;
    QuitRequested = 0;
    GameRunning = 0;
    GameEnded = 0;
    SoundLevel = 35000;
    LightLevel = 25000;
    LeftButton = 0;
    RightButton = 0;
  }
  // The held buttons and the quit request are globals, and later tests and full game runs read
  // them.
  void TearDown() override {
    LeftButton = 0;
    RightButton = 0;
    QuitRequested = 0;
  }

  // The left button is held only for the one action call, because ButtonAction reads LeftButton to
  // choose its step.
  static void Left(int id) {
    LeftButton = 1;
    ButtonAction(id);
    LeftButton = 0;
  }

  // The open flag alone is not enough: the box and both of its buttons must also be live in the
  // pool.
  static bool DialogShown() {
    return DialogOpen == 1 && IsLive(DialogBoxSlot) && IsLive(ButtonJa) && IsLive(ButtonNein);
  }
};

TEST_F(ButtonTest, SoundAndLichtStepByOneHundredWithinTheirBounds) {
  struct TCase {
    std::string_view Name;
    int Id;
    int32_t Start;
    uint8_t LeftHeld, RightHeld;
    int32_t After;
  };
  // The left step is applied before the right one, and each is clamped. Both held at 35000 give
  // 35100 and then 35000. At 50000, the left step is clamped at 50000 and the right step then
  // gives 49900. At 10000, the steps give 10100 and then 10000.
  const TCase cases[] = {
      {"sound up", ButtonSound, 35000, 1, 0, 35100},
      {"sound at the top", ButtonSound, 50000, 1, 0, 50000},
      {"sound down from the top", ButtonSound, 50000, 0, 1, 49900},
      {"sound at the bottom", ButtonSound, 10000, 0, 1, 10000},
      {"sound both held", ButtonSound, 35000, 1, 1, 35000},
      {"sound both held at the top", ButtonSound, 50000, 1, 1, 49900},
      {"sound both held at the bottom", ButtonSound, 10000, 1, 1, 10000},
      {"licht up", ButtonLicht, 25000, 1, 0, 25100},
      {"licht at the top", ButtonLicht, 50000, 1, 0, 50000},
      {"licht at the bottom", ButtonLicht, 15000, 0, 1, 15000},
      {"licht down", ButtonLicht, 15100, 0, 1, 15000},
      {"licht both held at the bottom", ButtonLicht, 15000, 1, 1, 15000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A reference to the global that the case's button changes, so one loop checks both settings.
    int32_t& setting = c.Id == ButtonSound ? SoundLevel : LightLevel;
    setting = c.Start;
    LeftButton = c.LeftHeld;
    RightButton = c.RightHeld;
    ButtonAction(c.Id);
    EXPECT_EQ(setting, c.After);
  }
}

// Exit works from the help screen too and switches to the game screen under the dialog.
TEST_F(ButtonTest, ExitOpensTheDialogOnceAndShowsTheGameScreen) {
  Screen = ScreenHelp;
  Left(ButtonExit);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Screen, ScreenGame);

  // The box is a layout object at 400, 300, and it carries the exit tag.
  EXPECT_EQ(Pool.Kind[DialogBoxSlot], KindLayout);
  EXPECT_EQ(Pool.X[DialogBoxSlot], 400);
  EXPECT_EQ(Pool.Y[DialogBoxSlot], 300);
  EXPECT_EQ(Pool.Picture[DialogBoxSlot], 5);
  EXPECT_EQ(Pool.Layer[DialogBoxSlot], LayerLayout);
  EXPECT_EQ(Pool.Tag[DialogBoxSlot], DialogTagExit);
  struct TButton {
    int Id, X;
  };
  for (const TButton b : {TButton{ButtonJa, 323}, TButton{ButtonNein, 481}}) {
    EXPECT_EQ(Pool.Kind[b.Id], KindButton);
    EXPECT_EQ(Pool.SubKind[b.Id], 1);
    EXPECT_EQ(Pool.X[b.Id], b.X);
    EXPECT_EQ(Pool.Y[b.Id], 348);
    EXPECT_EQ(Pool.Picture[b.Id], 5);
    EXPECT_EQ(Pool.Layer[b.Id], LayerButton);
    EXPECT_EQ(Pool.Frame[b.Id], 1);
  }

  // a second press, or the button held on, leaves the open dialog as it is
  Pool.Frame[ButtonJa] = 3;
  // A different screen before the second press shows that Exit still switches to the game screen,
  // even though the dialog is not built again.
  Screen = ScreenInfo;
  Left(ButtonExit);
  EXPECT_TRUE(DialogShown());
  // Frame 3 survives, so the existing buttons were not rebuilt.
  EXPECT_EQ(Pool.Frame[ButtonJa], 3);
  EXPECT_EQ(Screen, ScreenGame);
}

TEST_F(ButtonTest, ScreenButtonsSwitchAndCloseTheDialog) {
  struct TCase {
    int Id;
    int32_t Screen;
  };
  const TCase cases[] = {{ButtonSpiel, ScreenGame},
                         {ButtonHilfe, ScreenHelp},
                         {ButtonInfo, ScreenInfo},
                         {ButtonNein, ScreenGame}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Id);
    Screen = ScreenGame;
    // The dialog is opened first, so each button must both set its screen and remove the box and
    // its two buttons.
    Left(ButtonExit);
    Left(c.Id);
    EXPECT_EQ(Screen, c.Screen);
    EXPECT_EQ(DialogOpen, 0);
    EXPECT_FALSE(IsLive(DialogBoxSlot));
    EXPECT_FALSE(IsLive(ButtonJa));
    EXPECT_FALSE(IsLive(ButtonNein));
  }
}

TEST_F(ButtonTest, ExitAndTheScreenButtonsDoNothingOnTheWinnerEntry) {
  for (const int id : {ButtonExit, ButtonSpiel, ButtonHilfe, ButtonInfo}) {
    SCOPED_TRACE(id);
    // The winner entry is set before each press, so a button that did switch would be caught on
    // its own case.
    Screen = ScreenWinnerEntry;
    Left(id);
    EXPECT_EQ(Screen, ScreenWinnerEntry);
    EXPECT_EQ(DialogOpen, 0);
    EXPECT_FALSE(IsLive(DialogBoxSlot));
  }
}

TEST_F(ButtonTest, NeuClearsTheNameOnlyOnTheWinnerEntry) {
  struct TCase {
    int32_t Screen;
    int NameLengthAfter;
  };
  // On the game screen the name keeps its three letters. On the winner entry both NameLength and
  // the name's own length go to 0.
  for (const TCase c : {TCase{ScreenGame, 3}, TCase{ScreenWinnerEntry, 0}}) {
    SCOPED_TRACE(c.Screen);
    Screen = c.Screen;
    PlayerName.Assign("ABC");
    NameLength = 3;
    Left(ButtonNeu);
    EXPECT_EQ(NameLength, c.NameLengthAfter);
    EXPECT_EQ(PlayerName.Length, c.NameLengthAfter);
  }
}

TEST_F(ButtonTest, EndeEndsOnlyARunningGame) {
  // Without a running game, ENDE leaves GameEnded at 0. Once GameRunning is 1, it sets GameEnded.
  Left(ButtonEnde);
  EXPECT_EQ(GameEnded, 0);
  GameRunning = 1;
  Left(ButtonEnde);
  EXPECT_EQ(GameEnded, 1);
}

// START from another screen, after an ended game with a score, clears the score and the ended flag
// and shows the game screen.
TEST_F(ButtonTest, StartSetsUpARunningGameOnTheGameScreen) {
  Screen = ScreenInfo;
  GameEnded = 1;
  Score = 77;
  Left(ButtonStart);
  EXPECT_EQ(Screen, ScreenGame);
  EXPECT_EQ(GameRunning, 1);
  EXPECT_EQ(GameEnded, 0);
  EXPECT_EQ(Score, 0);
}

TEST_F(ButtonTest, TheRightButtonDoesNothingButOnSoundAndLicht) {
  Screen = ScreenHelp;
  GameRunning = 1;
  // Every id from ButtonExit through ButtonNein except the two settings. GameRunning is 1 so that
  // ENDE would show if the right button triggered it.
  for (int id = ButtonExit; id <= ButtonNein; ++id) {
    if (id == ButtonSound || id == ButtonLicht) continue;
    SCOPED_TRACE(id);
    RightButton = 1;
    ButtonAction(id);
    RightButton = 0;
    EXPECT_EQ(Screen, ScreenHelp);
    EXPECT_EQ(DialogOpen, 0);
    EXPECT_EQ(GameEnded, 0);
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_EQ(SoundLevel, 35000);
    EXPECT_EQ(LightLevel, 25000);
  }
}

TEST_F(ButtonTest, JaRequestsTheEnd) {
  Left(ButtonExit);
  Left(ButtonJa);
  EXPECT_EQ(QuitRequested, 1);
}

// Through the whole game: the mouse over a button, the object update and the end of the tick.

TEST(ButtonsInPlay, JaEndsTheProgramAtTheEndOfTheSameFrame) {
  // Pressing Exit opens the dialog within the tick. The release and a further tick let go of the
  // button before Ja is pressed.
  TestGame game;
  game.Load();
  game.Move(ButtonCentre(ButtonExit));
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Tick();
  ASSERT_EQ(DialogOpen, 1);

  game.Move(ButtonCentre(ButtonJa));
  game.Press(TMouseButton::Left);
  // The frame count taken before the tick shows that the tick that handles Ja still presents its
  // frame before the form and backend close.
  const int framesBefore = game.Backend.FramesPresented();
  game.Tick();
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(game.Backend.FramesPresented(), framesBefore + 1);  // the last frame is still shown
  EXPECT_TRUE(game.Form.Closed());
  EXPECT_TRUE(game.Backend.Closed());
  // QuitRequested is a global and is reset so later tests do not start closing.
  QuitRequested = 0;
}

TEST(ButtonsInPlay, HoldingStartStartsOneGameNotOnePerTick) {
  TestGame game;
  game.Load();
  game.Move(ButtonCentre(ButtonStart));
  game.Press(TMouseButton::Left);
  game.Tick();
  ASSERT_EQ(GameRunning, 1);
  // Only a second setup would clear this score, so it stays 5 only if the held button starts just
  // one game.
  Score = 5;  // a fresh setup would clear it
  game.Tick(3);
  EXPECT_EQ(Score, 5);
  EXPECT_EQ(GameRunning, 1);
}

TEST(ButtonsInPlay, ExitFromTheHelpScreenShowsTheGameWithTheDialog) {
  TestGame game;
  game.Load();
  game.Move(ButtonCentre(ButtonHilfe));
  game.Press(TMouseButton::Left);
  game.Tick();
  // The button is released before moving, so the held press on Hilfe cannot act again over Exit.
  game.Release(TMouseButton::Left);
  ASSERT_EQ(Screen, ScreenHelp);
  game.Move(ButtonCentre(ButtonExit));
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Tick();
  EXPECT_EQ(Screen, ScreenGame);
  EXPECT_EQ(DialogOpen, 1);
  EXPECT_TRUE(IsLive(DialogBoxSlot));
}

}  // namespace

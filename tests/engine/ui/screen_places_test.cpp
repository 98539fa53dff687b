// Tests of the places the bot, the soak and the tests press at: every button's centre, every
// entry's of the game-type menu and every letter's of the winner entry reaches what it names.
#include <gtest/gtest.h>

#include "engine/globals.h"
#include "engine/ui/buttons.h"
#include "engine/ui/panel.h"
#include "engine/ui/winner_entry.h"
#include "engine/world/layouts.h"
#include "engine/world/pool.h"
#include "tests/support/test_support.h"

namespace {

constexpr int ButtonHovered = 2;

// The button ids with a centre: the panel's ten and the dialog's two.
constexpr int CentredButtons[] = {ButtonExit, ButtonEnde,  ButtonSpiel, ButtonHilfe,
                                  ButtonInfo, ButtonSound, ButtonLicht, ButtonStart,
                                  ButtonNeu,  ButtonEnter, ButtonJa,    ButtonNein};

}  // namespace

TEST(ScreenPlaces, EveryButtonCentreIsWhereThePoolPutsTheButtonAndInsideItsHitRectangle) {
  TestGame game;
  game.Load();
  ExitAction();  // the dialog's buttons exist while it is open
  game.Tick();   // and are measured once
  for (const int id : CentredButtons) {
    SCOPED_TRACE(testing::Message() << "button " << id);
    const TScreenPoint centre = ButtonCentre(id);
    ASSERT_TRUE(IsLive(id));
    EXPECT_EQ(centre, (TScreenPoint{Pool.X[id], Pool.Y[id]}));
    EXPECT_GT(Pool.HalfWidth[id], 0);
    EXPECT_GT(Pool.HalfHeight[id], 0);
    // hovering there lights the button and nothing else: the hit test is strict, so a centre
    // on an edge would leave it dark
    game.Move(centre.X, centre.Y);
    game.Tick();
    for (const int other : CentredButtons) {
      EXPECT_EQ(Pool.Frame[other] == ButtonHovered, other == id) << "button " << other;
    }
  }
  EXPECT_EQ(ButtonCentre(DialogBoxSlot), TScreenPoint{});
  EXPECT_EQ(ButtonCentre(0), TScreenPoint{});
  EXPECT_EQ(ButtonCentre(ButtonNein + 1), TScreenPoint{});
}

TEST(ScreenPlaces, AClickOnAMenuEntrysCentreSelectsItsGameType) {
  TestGame game;
  game.Load();
  // from the last type back to the first, so that every click changes the type
  for (int mode = GameTypeCount; mode >= 1; --mode) {
    SCOPED_TRACE(testing::Message() << "game type " << mode);
    const TScreenPoint centre = MenuEntryCentre(mode);
    game.Click(centre.X, centre.Y);
    game.Tick();
    EXPECT_EQ(GameMode, mode);
    EXPECT_EQ(StaticCount, LayoutCounts[mode].StaticCount);
  }
  EXPECT_EQ(MenuEntryCentre(0), TScreenPoint{});
  EXPECT_EQ(MenuEntryCentre(GameTypeCount + 1), TScreenPoint{});
}

TEST(ScreenPlaces, AClickOnALettersCentreTypesThatLetterAlone) {
  TestGame game;
  game.Load();
  Screen = ScreenWinnerEntry;
  for (int k = 1; k <= LetterCount; ++k) {
    SCOPED_TRACE(testing::Message() << "letter " << k);
    ClearTypedName();
    const TScreenPoint centre = LetterCentre(k);
    game.Click(centre.X, centre.Y);
    game.Tick();
    EXPECT_EQ(PlayerName.View(), std::string(1, static_cast<char>('A' + k - 1)));
  }
}

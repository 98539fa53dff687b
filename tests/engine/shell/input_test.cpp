// The one door into the game: input events through DeliverInput and its click rule, the apps'
// requests carried out in the next tick, the options an app hands to the form, and the pause
// picture the form draws for the desktop.
#include "engine/shell/input.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/globals.h"
#include "engine/shell/drawing.h"
#include "engine/ui/buttons.h"
#include "engine/ui/text.h"
#include "engine/ui/winners_file.h"
#include "engine/world/pool.h"
#include "platform/memory_storage.h"
#include "tests/support/test_support.h"

namespace {

// ---------------------------------------------------------------------------------------------
// THE CLICK RULE

constexpr TInputEvent LeftDown = PressEvent(TMouseButton::Left, 50, 300);
constexpr TInputEvent LeftUp = ReleaseEvent(TMouseButton::Left, 50, 300);
constexpr TInputEvent RightDown = PressEvent(TMouseButton::Right, 50, 300);
constexpr TInputEvent RightUp = ReleaseEvent(TMouseButton::Right, 50, 300);
constexpr TInputEvent MiddleDown = PressEvent(TMouseButton::Middle, 50, 300);
constexpr TInputEvent MiddleUp = ReleaseEvent(TMouseButton::Middle, 50, 300);
// The fourth argument marks Ctrl as held. As EventsReachTheMouseHandlers shows, this press turns
// sound off and leaves LeftButton at 0, yet its later release still counts as a click.
constexpr TInputEvent CtrlLeftDown = PressEvent(TMouseButton::Left, 50, 300, true);

// Clicks are counted from the latch after each event, so a case can show a release that clicks
// twice or not at all. For example, "one press, two releases" expects 1, because the second
// release finds no press left to pair with.
TEST(DeliverInput, AClickFollowsOnlyALeftReleaseOfALeftPressThatCameHere) {
  struct TCase {
    std::string_view What;
    std::vector<TInputEvent> Events;
    int Clicks;  // the latch is read and cleared after every event
  };
  const TCase cases[] = {
      {"left press and release", {LeftDown, LeftUp}, 1},
      {"a release without its press", {LeftUp}, 0},
      {"right press and release", {RightDown, RightUp}, 0},
      {"middle press and release", {MiddleDown, MiddleUp}, 0},
      {"Ctrl + left press, then its release", {CtrlLeftDown, LeftUp}, 1},
      {"the right button in between", {LeftDown, RightDown, RightUp, LeftUp}, 1},
      {"one press, two releases", {LeftDown, LeftUp, LeftUp}, 1},
      {"two presses, one release each", {LeftDown, LeftUp, LeftDown, LeftUp}, 2},
      {"a move between press and release", {LeftDown, MoveEvent(700, 20), LeftUp}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A fresh loaded game for each case, so no remembered press or latch carries over from the
    // case before.
    TestGame game;
    game.Load();
    int clicks = 0;
    for (const TInputEvent& event : c.Events) {
      DeliverInput(game.Form, event);
      if (Clicked == 1) ++clicks;
      // Cleared by hand after each read, so a latch left set by one event is not counted again
      // after the next.
      Clicked = 0;
    }
    EXPECT_EQ(clicks, c.Clicks);
  }
}

TEST(DeliverInput, EventsReachTheMouseHandlers) {
  TestGame game;
  game.Load();
  DeliverInput(game.Form, MoveEvent(-5, 700));  // not clamped
  EXPECT_EQ(MouseX, -5);
  EXPECT_EQ(MouseY, 700);
  // A right press away from the pointer sets RightButton without taking over the press's
  // coordinates.
  DeliverInput(game.Form, PressEvent(TMouseButton::Right, 10, 10));
  EXPECT_EQ(RightButton, 1);
  EXPECT_EQ(MouseX, -5);  // a press does not move the pointer
  DeliverInput(game.Form, CtrlLeftDown);
  EXPECT_EQ(SoundOn, 0);
  EXPECT_EQ(LeftButton, 0);
  DeliverInput(game.Form, RightUp);
  EXPECT_EQ(RightButton, 0);
}

// ForgetLeftPress drops the remembered left press, so the release that follows has nothing to pair
// with: no click, and the button stays up.
TEST(DeliverInput, AForgottenLeftPressGivesNoClick) {
  TestGame game;
  game.Load();
  DeliverInput(game.Form, LeftDown);
  game.Form.ForgetLeftPress();
  DeliverInput(game.Form, LeftUp);
  EXPECT_EQ(Clicked, 0);
  EXPECT_EQ(LeftButton, 0);
}

// ---------------------------------------------------------------------------------------------
// REQUESTS

bool DialogShown() {
  // The flag alone is not enough: the box and both answer buttons must also be live objects.
  return DialogOpen == 1 && IsLive(DialogBoxSlot) && IsLive(ButtonJa) && IsLive(ButtonNein);
}

TEST(GameRequests, ExitOpensTheDialogInTheNextTick) {
  TestGame game;
  game.Load();
  // Starting on the help screen shows that the exit request also brings the game screen back.
  Screen = ScreenHelp;
  ASSERT_TRUE(game.Form.Request(TGameRequest::Exit));
  EXPECT_FALSE(DialogShown()) << "nothing happens between ticks";
  game.Tick();
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(Screen, ScreenGame);
  // the screen that ran in that tick is already the game screen with the dialog
  EXPECT_NE(FindQueuedText(Pool.X[ButtonJa] - 17, Pool.Y[ButtonJa] - 4, FontSmallGreen, "JA"), 0)
      << "JA's caption is queued in the same tick";
}

// The dialog's keys answer it as JA and NEIN do; without an open dialog they do nothing.
TEST(GameRequests, DialogAnswersActOnlyOnAnOpenDialog) {
  // DialogFirst opens the dialog with an Exit request and a tick before the answer is given. Ends
  // and DialogAfter are the expected outcome after the answer's tick. With JA the game ends while
  // the dialog is still open.
  const struct {
    TGameRequest Answer;
    bool DialogFirst;
    bool Ends;
    bool DialogAfter;
  } cases[] = {
      {TGameRequest::DialogYes, true, true, true},   // JA: the game closes in this tick
      {TGameRequest::DialogNo, true, false, false},  // NEIN: the dialog goes, the game stays
      {TGameRequest::DialogYes, false, false, false},
      {TGameRequest::DialogNo, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "yes " << (c.Answer == TGameRequest::DialogYes)
                                    << ", dialog open " << c.DialogFirst);
    TestGame game;
    game.Load();
    if (c.DialogFirst) {
      game.Form.Request(TGameRequest::Exit);
      game.Tick();
      ASSERT_TRUE(DialogShown());
    }
    game.Form.Request(c.Answer);
    game.Tick();
    EXPECT_EQ(game.Ended(), c.Ends);
    EXPECT_EQ(DialogOpen != 0, c.DialogAfter);
    // ButtonJa is only checked where the dialog should be gone. After JA the form closes with the
    // dialog still up.
    if (!c.DialogAfter) {
      EXPECT_FALSE(IsLive(ButtonJa));
    }
  }
}

// Requests made during the warm-up ticks are lost. Even after Load runs the load tick, neither the
// Exit dialog nor the Leave quit appears.
TEST(GameRequests, TicksBeforeTheLoadTickDropThem) {
  TestGame game;
  game.Tick(3);
  game.Form.Request(TGameRequest::Exit);
  game.Form.Request(TGameRequest::Leave);
  game.Tick();
  game.Load();
  EXPECT_EQ(DialogOpen, 0);
  EXPECT_EQ(QuitRequested, 0);
  EXPECT_FALSE(game.Ended());
}

TEST(GameRequests, LeaveDrawsTheLastFrameAndClosesTheForm) {
  TestGame game;
  game.Load();
  const int framesBefore = game.Backend.FramesPresented();
  game.Form.Request(TGameRequest::Leave);
  // Leave does not set the quit flag when it is asked. The tick carries it out, drawing one more
  // frame before closing, just as QuitRequested does.
  EXPECT_EQ(QuitRequested, 0);
  game.Tick();
  EXPECT_EQ(game.Backend.FramesPresented(), framesBefore + 1);
  EXPECT_TRUE(game.Ended());
  EXPECT_TRUE(game.Backend.Closed());
}

// The queue is filled with EraseLetter until Request refuses. After that, Exit is refused too,
// while Leave still gets in. After the tick there is no dialog (Exit was dropped), and the game
// has ended.
TEST(GameRequests, AFullQueueDropsRequestsButKeepsLeave) {
  TestGame game;
  game.Load();
  int kept = 0;
  while (game.Form.Request(TGameRequest::EraseLetter)) ++kept;
  EXPECT_GT(kept, 8) << "room for more keys than come between two ticks";
  EXPECT_FALSE(game.Form.Request(TGameRequest::Exit));
  EXPECT_TRUE(game.Form.Request(TGameRequest::Leave));
  game.Tick();
  EXPECT_EQ(DialogOpen, 0);
  EXPECT_TRUE(game.Ended());
}

// ---------------------------------------------------------------------------------------------
// OPTIONS

TGameOptions EveryOption() {
  // Each optional field is set. The settings are, in order, SoundOn 0, sound level 12000, light
  // level 16000 and game mode 5, which differ from the load tick's start values of 35000, 25000
  // and 3.
  TGameOptions options;
  options.FixedSeed = 7;
  options.Settings = TStartSettings{0, 12000, 16000, 5};
  options.SoundOffShown = true;
  return options;
}

TEST(GameOptions, TheLoadTickPutsBackTheGivenSettings) {
  TestGame game(EveryOption());
  game.Load();
  EXPECT_EQ(SoundOn, 0);
  EXPECT_EQ(SoundLevel, 12000);
  EXPECT_EQ(LightLevel, 16000);
  EXPECT_EQ(GameMode, 5);
  EXPECT_EQ(MouseX, 400);  // the rest of the start values as always
}

TEST(GameOptions, ResetAllStateAndTheFormsEndBringBackTheExactGame) {
  {
    TestGame game(EveryOption());
    EXPECT_TRUE(GameOptions().SoundOffShown);
    // A left press and an Exit request are left pending before the reset. Neither may survive it:
    // the release must give no click, and the load tick must open no dialog.
    game.Press(TMouseButton::Left);
    game.Form.Request(TGameRequest::Exit);
    ResetAllState();
    EXPECT_FALSE(GameOptions().FixedSeed.has_value());
    EXPECT_FALSE(GameOptions().Settings.has_value());
    EXPECT_FALSE(GameOptions().SoundOffShown);
    // nothing of the input before the reset is left waiting
    game.Release(TMouseButton::Left);
    EXPECT_EQ(Clicked, 0);
    game.Load();
    EXPECT_EQ(DialogOpen, 0);
    EXPECT_EQ(SoundLevel, StartSoundLevel);
  }
  {
    // The second block checks that the options are dropped when the game's form goes away, with no
    // ResetAllState call.
    TestGame game(EveryOption());
    ASSERT_TRUE(GameOptions().Settings.has_value());
  }
  EXPECT_FALSE(GameOptions().SoundOffShown) << "the options go with their form";
  EXPECT_FALSE(GameOptions().Settings.has_value());
}

// A platform whose clock always reads the same, and counts how often it is read.
class FixedClockBackend : public HeadlessBackend {
 public:
  // Every reading returns 77 and is counted, so a test can check how often the load tick asks for
  // the clock.
  uint64_t ClockSeed() override {
    ++Readings;
    return 77;
  }
  int Readings = 0;
};

// The first numbers Random draws after the load tick of a form on this backend.
std::vector<int32_t> DrawsAfterLoad(FixedClockBackend& backend, const TGameOptions& options) {
  // The reset comes first so every call starts from the same globals. The loop runs until
  // TickCount passes LoadTick, which means through the load tick itself, before Random is drawn.
  ResetAllState();
  FindArtBesideThisProgram();
  TMemoryStorage storage;
  TForm1 form(backend, storage, options);
  form.FormCreate();
  while (TickCount <= LoadTick) form.DXTimer1Timer(0);
  return {Random(1000000), Random(1000000), Random(1000000)};
}

// Draws seeded from a clock reading of 77 equal those from FixedSeed 77. So the clock's value is
// used as the seed, and it is read exactly once.
TEST(GameOptions, WithoutAFixedSeedTheLoadTickSeedsFromThePlatformsClock) {
  FixedClockBackend clock;
  const std::vector<int32_t> fromClock = DrawsAfterLoad(clock, {});
  EXPECT_EQ(clock.Readings, 1);

  FixedClockBackend unused;
  TGameOptions seeded;
  seeded.FixedSeed = 77;
  EXPECT_EQ(DrawsAfterLoad(unused, seeded), fromClock);
  EXPECT_EQ(unused.Readings, 0) << "a fixed seed leaves the clock alone";
}

// ---------------------------------------------------------------------------------------------
// THE PAUSE PICTURE

// The pause picture as the desktop drew it before the form did: every channel halved, PAUSE in
// the large gold font and the hint in the medium green one, centred.
void OldPausePicture(PictureSurface& picture) {
  // Each pixel of the back buffer is halved in place, row by row, before any text is drawn over
  // it.
  for (int y = 0; y < picture.Height(); ++y) {
    TPixel* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) row[x] = static_cast<TPixel>((row[x] >> 1) & 0x7BEF);
  }
  // The queue is emptied so DrawTextQueue draws only these two lines, not text left from the last
  // tick.
  ResetTextQueue();
  // x is half the display less half the text, less one advance. For example, five letters with an
  // advance of 20 on an 800-wide display give 400-50-20=330.
  const auto centred = [](int y, int font, std::string_view text) {
    const int advance = FontAdvance(font);
    const int width = static_cast<int>(text.size()) * advance;
    QueueText(DisplayWidth / 2 - width / 2 - advance, y, font, 0, text);
  };
  centred(280, FontLargeGold, "PAUSE");
  centred(320, FontMediumGreen, "WEITER MIT P");
  DrawTextQueue();
}

TEST(PausePicture, DimsTheShownFrameUnderTheSameTextAsBefore) {
  TestGame game;
  game.Load();
  // Twenty ticks after loading give a drawn frame, so the comparison is not between blank
  // pictures.
  game.Tick(20);
  PictureSurface& backBuffer = game.Form.DXDraw1.Surface();
  const PictureSurface shown = backBuffer;
  OldPausePicture(backBuffer);
  const PictureSurface expected = backBuffer;

  // The expected picture is built on the back buffer itself. The buffer is put back to the shown
  // frame before the form draws its own pause picture over it.
  backBuffer = shown;
  const int framesBefore = game.Backend.FramesPresented();
  game.Form.ShowPausePicture();
  EXPECT_EQ(game.Backend.FramesPresented(), framesBefore + 1) << "the picture is flipped";
  const PictureSurface& paused = game.Backend.LastFrame();
  int differing = 0;
  int dimmed = 0;
  for (int y = 0; y < paused.Height(); ++y) {
    for (int x = 0; x < paused.Width(); ++x) {
      if (paused.At(x, y) != expected.At(x, y)) ++differing;
      if (paused.At(x, y) != shown.At(x, y)) ++dimmed;
    }
  }
  // Every pixel must match the old drawing, while more than 100000 must differ from the undimmed
  // frame.
  EXPECT_EQ(differing, 0);
  EXPECT_GT(dimmed, 100000) << "the frame is not blank";
}

// The winners file with one record: type 2, place 1, "ZED" with 500 points.
std::vector<unsigned char> FileWithOneWinner() {
  std::vector<unsigned char> bytes(WinnersFileSize, 0);
  const std::size_t at = WinnerRecordsPerType * WinnerRecordSize;  // type 2, place 1
  // A length byte of 3 comes before the three letters. The score is stored low byte first: 500 is
  // written as 244, then 1.
  bytes[at] = 3;
  bytes[at + 1] = 'Z';
  bytes[at + 2] = 'E';
  bytes[at + 3] = 'D';
  bytes[at + WinnerScoreOffset] = 500 & 0xFF;
  bytes[at + WinnerScoreOffset + 1] = 500 >> 8;
  return bytes;
}

TEST(GameRequests, WinnersAnotherGameStoredJoinTheTablesAtTheNextTickButNotOnTheWinnerEntry) {
  // The stored file is put into storage only after Load, so only the merge request's tick can read
  // it. On the winner entry screen, the merge must leave the tables unchanged.
  for (const bool onWinnerEntry : {false, true}) {
    TMemoryStorage storage;
    TGameOptions seeded;
    seeded.FixedSeed = 1;
    THeadlessGame game(storage, seeded);
    FindArtBesideThisProgram();
    game.Load();
    storage.Blobs[WinnersFileName] = FileWithOneWinner();
    if (onWinnerEntry) Screen = ScreenWinnerEntry;
    game.Form.Request(TGameRequest::MergeStoredWinners);
    EXPECT_EQ(WinnerScores[2][1], 0) << "nothing changes between ticks";
    game.Tick();
    EXPECT_EQ(WinnerScores[2][1], onWinnerEntry ? 0 : 500) << onWinnerEntry;
    // Saves stays 0 in both cases, so the merge never writes the stored file back.
    EXPECT_EQ(storage.Saves, 0) << "a merge reads and never writes";
  }
}

}  // namespace

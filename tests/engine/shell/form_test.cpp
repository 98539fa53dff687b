// The frame loop: warm-up ticks, the load tick, the channels reset every tick, quitting, and a
// start-up that cannot find its pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/runner/runner_bot.h"
#include "app/runner/runner_script.h"
#include "app/runner/runner_state.h"
#include "engine/rules/game.h"
#include "engine/rules/popups.h"
#include "engine/shell/assets.h"
#include "engine/shell/sound.h"
#include "engine/world/pool.h"
#include "tests/support/test_support.h"

namespace {

bool FrameIsBlack(const PictureSurface& frame) {
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      if (frame.At(x, y) != 0) return false;
    }
  }
  return true;
}

TEST(FrameLoop, TenBlackTicksThenTheLoadTickDrawsTheFirstPicture) {
  Screen = 0;  // as at program start: no screen until the board is built
  TestGame game;
  game.RunTo(LoadTick);
  EXPECT_EQ(game.Backend.FramesPresented(), 10);
  EXPECT_TRUE(FrameIsBlack(game.Backend.LastFrame()));
  EXPECT_EQ(Screen, 0);

  game.Tick();
  EXPECT_EQ(TickCount, 11);
  EXPECT_EQ(Screen, ScreenGame);
  EXPECT_EQ(GameMode, 3);
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 600);
  EXPECT_EQ(SoundLevel, 35000);
  EXPECT_EQ(LightLevel, 25000);
  EXPECT_EQ(MouseX, 400);
  EXPECT_EQ(MouseY, 300);
  EXPECT_FALSE(FrameIsBlack(game.Backend.LastFrame()));
}

TEST(FrameLoop, TheTimerStandsStillWhileLoading) {
  TestGame game;
  game.RunTo(LoadTick);
  const uint32_t restartsBefore = game.Form.DXTimer1.Restarts();
  game.Tick();
  EXPECT_TRUE(game.Form.DXTimer1.Enabled());
  EXPECT_EQ(game.Form.DXTimer1.Restarts(), restartsBefore + 1);
  game.Tick();
  EXPECT_EQ(game.Form.DXTimer1.Restarts(), restartsBefore + 1);
}

TEST(FrameLoop, TheClickLatchLastsOneTick) {
  TestGame game;
  game.Load();
  game.Form.DXDraw1Click();
  EXPECT_EQ(Clicked, 1);
  game.Tick();
  EXPECT_EQ(Clicked, 0);
}

TEST(FrameLoop, SoundsRaisedWhileSoundIsOffAreDropped) {
  TestGame game;
  game.Load();
  SoundOn = 0;
  SoundTrigger[SoundRowFilled] = 1;
  game.Tick();
  EXPECT_EQ(SoundTrigger[SoundRowFilled], 0);
  SoundOn = 1;
  game.Tick();
  for (const auto& play : game.Backend.Plays()) EXPECT_NE(play.Name, "ploing2.WAV");
}

TEST(FrameLoop, EachTickStartsWithAFreshAllocationCursor) {
  TestGame game;
  game.Load();
  AllocCursor = 500;
  game.Tick();
  EXPECT_EQ(AllocCursor, PoolCapacity);
}

TEST(FrameLoop, QuittingDrawsTheLastFrameThenClosesTheForm) {
  TestGame game;
  game.Load();
  const int framesBefore = game.Backend.FramesPresented();
  QuitRequested = 1;
  game.Tick();
  EXPECT_EQ(game.Backend.FramesPresented(), framesBefore + 1);
  EXPECT_EQ(TickCount, 12);
  EXPECT_TRUE(game.Form.Closed());
  EXPECT_TRUE(game.Backend.Closed());
  EXPECT_TRUE(game.Form.DXDraw1.Released());
  EXPECT_FALSE(game.Form.DXTimer1.Enabled());

  game.Tick();  // no tick runs after the form has closed
  EXPECT_EQ(TickCount, 12);
  QuitRequested = 0;
}

// Runs the test body with an empty working directory and no art beside the executable.
class WithoutArt : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    // a folder of this process's own: other test processes may run beside it
    empty_ =
        std::filesystem::temp_directory_path() / ("tarvolin-no-art-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty_);
    std::filesystem::current_path(empty_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(empty_);
  }
  std::filesystem::path previous_;
  std::filesystem::path empty_;
};

TEST_F(WithoutArt, AMissingBitmapStopsTheLoadAndNamesTheFile) {
  TestGame game;
  SetExecutablePath((empty_ / "tarvolin").string());
  game.RunTo(LoadTick);
  try {
    game.Tick();
    FAIL() << "the load tick must not complete without its pictures";
  } catch (const BitmapError& error) {
    EXPECT_NE(std::string(error.what()).find("res/schriftz/font1gruen.bmp"), std::string::npos)
        << error.what();
  }
}

TEST_F(WithoutArt, ABrokenBitmapIsNamedWithWhatIsWrong) {
  std::filesystem::create_directories("res/schriftz");
  std::FILE* file = std::fopen("res/schriftz/font1gruen.bmp", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("BM this is no bitmap", file);
  std::fclose(file);
  PictureSurface surface;
  try {
    surface.LoadFromFile("res/schriftz/font1gruen.bmp");
    FAIL() << "a broken bitmap must not load";
  } catch (const BitmapError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("font1gruen.bmp"), std::string::npos) << message;
    EXPECT_NE(message.find("not a readable bitmap"), std::string::npos) << message;
  }
}

}  // namespace

namespace {

// Installed as Debian installs games, the program lies in /usr/games and its art in
// /usr/share/games/tarvolin; the older place ../share/tarvolin is still looked at.
TEST_F(WithoutArt, InstalledArtIsFoundBesideTheProgramsFolder) {
  namespace fs = std::filesystem;
  for (const char* program : {"usr/games/tarvolin", "usr/bin/tarvolin"}) {
    const fs::path prefix = empty_ / "usr";
    const fs::path data = fs::path(program).parent_path().filename() == "games"
                              ? prefix / "share" / "games" / "tarvolin"
                              : prefix / "share" / "tarvolin";
    fs::create_directories(data);
    fs::create_directories(empty_ / fs::path(program).parent_path());
    fs::copy(TARVOLIN_BUILD_DIR "/res", data / "res", fs::copy_options::recursive);
    SetExecutablePath((empty_ / program).string());
    EXPECT_EQ(fs::canonical(FindArtDirectory()), fs::canonical(data)) << program;
    fs::remove_all(prefix);
  }
}

// A stray picture in the working directory must not mix into the art found beside the program.
TEST_F(WithoutArt, ArtIsTakenWholeFromTheFirstFolderThatHoldsAllOfIt) {
  std::filesystem::create_directories("res/steine");
  std::filesystem::copy_file(TARVOLIN_BUILD_DIR "/res/steine/steinem.bmp",
                             "res/steine/steinem.bmp");
  SetExecutablePath(TARVOLIN_BUILD_DIR "/tarvolin_tests");
  EXPECT_EQ(std::filesystem::canonical(FindArtDirectory()),
            std::filesystem::canonical(TARVOLIN_BUILD_DIR));

  // with no whole set anywhere, the working directory's first missing file is named
  SetExecutablePath((empty_ / "tarvolin").string());
  EXPECT_EQ(FindArtDirectory(), ".");
  TestGame game;
  SetExecutablePath((empty_ / "tarvolin").string());
  game.RunTo(LoadTick);
  try {
    game.Tick();
    FAIL() << "the load tick must not complete with a part of the art";
  } catch (const BitmapError& error) {
    EXPECT_NE(std::string(error.what()).find("res/schriftz/font1gruen.bmp"), std::string::npos)
        << error.what();
  }
}

}  // namespace

namespace {

// What the rules leave after a game played by the bot: the score, the counters and every object.
struct TRulesOutcome {
  int32_t Ticks = 0;
  int32_t Score = 0;
  int32_t Kills = 0;
  int32_t StonesPlaced = 0;
  TObjectPool Objects;
};

TRulesOutcome PlayWithTheBot(bool rulesOnly) {
  THeadlessGame game(3);
  if (rulesOnly) game.Form.PlayRulesOnly();
  TBot bot;
  bot.Seed(3);
  bot.Play(game, 600);
  TRulesOutcome outcome{TickCount, Score, Kills, StonesPlaced, Pool};
  return outcome;
}

// The fuzzer's rules-only ticks leave out pictures, light and sound, never a rule: the same game
// comes out, and nothing is drawn or played. The switch is off at start and after a reset.
TEST(FrameLoop, RulesOnlyTicksPlayTheSameGameWithoutDrawing) {
  const TRulesOutcome whole = PlayWithTheBot(false);
  const TRulesOutcome rules = PlayWithTheBot(true);
  EXPECT_GT(whole.StonesPlaced, 0);
  EXPECT_EQ(rules.Ticks, whole.Ticks);
  EXPECT_EQ(rules.Score, whole.Score);
  EXPECT_EQ(rules.Kills, whole.Kills);
  EXPECT_EQ(rules.StonesPlaced, whole.StonesPlaced);
  EXPECT_TRUE(rules.Objects.X == whole.Objects.X && rules.Objects.Y == whole.Objects.Y &&
              rules.Objects.Active == whole.Objects.Active &&
              rules.Objects.Picture == whole.Objects.Picture);

  THeadlessGame game(3);
  EXPECT_FALSE(GameOptions().RulesOnly);  // a fresh game is the whole game
  game.Form.PlayRulesOnly();
  game.RunTo(LoadTick + 20);
  EXPECT_EQ(game.Backend.FramesPresented(), 0);
  EXPECT_EQ(FloorSheet, nullptr);  // no art was loaded
  ResetAllState();
  EXPECT_FALSE(GameOptions().RulesOnly);
}

}  // namespace

namespace {

// The state after a script on a runner: the seed, a game played by the bot, a press held over.
std::string PlayScript(TRunner& runner, int64_t seed) {
  const auto command = [](TCommandKind kind, int64_t first = 0, int64_t second = 0) {
    TCommand made;
    made.Kind = kind;
    made.First = first;
    made.Second = second;
    return made;
  };
  for (const TCommand& each :
       {command(TCommandKind::Seed, seed), command(TCommandKind::Bot, 400),
        command(TCommandKind::Move, 60, 200), command(TCommandKind::Press)}) {
    EXPECT_EQ(runner.Run(each), "");
  }
  return StateJson(runner.Game().Backend);
}

// A restarted runner plays exactly as a new one, whatever the game before left behind: the
// fuzzer starts the game of every input this way.
TEST(FrameLoop, ARestartedRunnerPlaysAsANewOne) {
  std::string fresh;
  {
    TRunner runner(nullptr);
    fresh = PlayScript(runner, 3);
  }
  TRunner runner(nullptr);
  PlayScript(runner, 5);
  runner.Restart();
  EXPECT_EQ(TickCount, 0);
  EXPECT_TRUE(runner.Game().Backend.LastFrame().Row(0)[0] == 0);
  EXPECT_EQ(PlayScript(runner, 3), fresh);
}

}  // namespace

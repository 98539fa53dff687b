// Tests of the speed paths' one switch: a game played with every cache and vector copy on shows
// the very frames and keeps the very state of the same game played on the plain path.
#include "platform/speed_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/runner/runner_bot.h"
#include "app/runner/runner_state.h"
#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/ui/buttons.h"
#include "tests/support/test_support.h"

namespace {

// Long enough for the bot to fill the store, drop columns, set off explosions (the screen swings,
// so the frame around the board is drawn in new places) and light the buttons it presses.
constexpr int PlayedTicks = 1500;

uint64_t Fnv1a(const void* data, size_t bytes, uint64_t hash = 0xcbf29ce484222325ull) {
  const auto* byte = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) hash = (hash ^ byte[i]) * 0x100000001b3ull;
  return hash;
}

uint64_t FrameHash(const PictureSurface& frame) {
  uint64_t hash = Fnv1a(nullptr, 0);
  for (int y = 0; y < frame.Height(); ++y) {
    hash = Fnv1a(frame.Row(y), sizeof(TPixel) * static_cast<size_t>(frame.Width()), hash);
  }
  return hash;
}

struct TPlayedGame {
  std::vector<uint64_t> Frames;  // after every tick
  std::vector<uint64_t> States;  // after every StateEvery ticks
  int Kills = 0;
};

// Every frame; the state (the whole pool, the floor's light, the queues) every StateEvery ticks,
// which is where the time of a run under the sanitizers would go.
constexpr size_t StateEvery = 10;
void Record(const TestGame& game, TPlayedGame& played) {
  played.Frames.push_back(FrameHash(game.Backend.LastFrame()));
  if (played.Frames.size() % StateEvery != 0) return;
  const std::string state = StateJson(game.Backend);
  played.States.push_back(Fnv1a(state.data(), state.size()));
}

// Holds the left button at place for one tick, then lets go.
void PressFor(TestGame& game, TPlayedGame& played, TScreenPoint place) {
  game.Move(place);
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  Record(game, played);
}

// The same game on the given paths: the exit dialog opened and closed, the help screen shown and
// left, then the bot plays on.
TPlayedGame Play(TSpeedPaths paths) {
  TestGame game(11);
  SetSpeedPaths(paths);
  TPlayedGame played;
  game.Load();
  for (const int button : {ButtonExit, ButtonNein, ButtonHilfe, ButtonSpiel}) {
    PressFor(game, played, ButtonCentre(button));
  }
  TBot bot;
  bot.Seed(11);
  for (int tick = 0; tick < PlayedTicks; ++tick) {
    bot.Play(game, 1);
    Record(game, played);
  }
  played.Kills = Kills;
  SetSpeedPaths(TSpeedPaths::All);
  return played;
}

}  // namespace

TEST(SpeedPaths, APlayedGameShowsTheSameFramesOnThePlainPath) {
  const TPlayedGame fast = Play(TSpeedPaths::All);
  const TPlayedGame plain = Play(TSpeedPaths::Plain);
  ASSERT_GT(fast.Kills, 0) << "the game should have seen explosions";
  ASSERT_EQ(fast.Frames.size(), plain.Frames.size());
  ASSERT_EQ(fast.States.size(), plain.States.size());
  for (size_t t = 0; t < fast.Frames.size(); ++t) {
    ASSERT_EQ(fast.Frames[t], plain.Frames[t]) << "frame " << t << " differs";
  }
  for (size_t s = 0; s < fast.States.size(); ++s) {
    ASSERT_EQ(fast.States[s], plain.States[s])
        << "state after frame " << (s + 1) * StateEvery - 1 << " differs";
  }
}

TEST(SpeedPaths, AResetTurnsThemAllOnAgain) {
  SetSpeedPaths(TSpeedPaths::Plain);
  TestGame game;  // starts from ResetAllState, as every game does
  EXPECT_EQ(SpeedPaths(), TSpeedPaths::All);
}

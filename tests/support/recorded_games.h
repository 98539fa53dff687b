// Test support: the bot's games on every board, recorded as an app records them, for the replay
// tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "app/harness/headless_game.h"
#include "app/replay/recorder.h"
#include "app/runner/runner_bot.h"
#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/ui/buttons.h"
#include "engine/ui/panel.h"
#include "platform/memory_storage.h"

struct TRecordedGame {
  std::vector<uint8_t> Bytes;
  TRecordClose Close;
  int32_t GameMode = 0;
};

// A headless game with a recorder on its input and ticks; every record that closes is kept. The
// winners stay in memory.
class TRecordingGame {
 public:
  explicit TRecordingGame(uint64_t seed, const TGameOptions& options = {})
      : game_(winners_, Seeded(seed, options)) {
    bot_.Seed(seed);
    game_.BeforeInput = [this](const TInputEvent& event) { Recorder.NoteInput(event); };
    game_.AfterTick = [this] {
      Recorder.AfterTick(game_.Form);
      if (Recorder.FinishedCount() != kept_) Keep();
    };
  }

  // Picks the board from the menu (ENDE first when a game runs): the click reaches the menu.
  void ChooseBoard(int board) {
    game_.Release(TMouseButton::Left);
    if (GameRunning == 1 && GameEnded == 0) PressFor(ButtonCentre(ButtonEnde));
    PressFor(MenuEntryCentre(board));
  }
  void PressFor(TScreenPoint place) {
    game_.Move(place.X, place.Y);
    game_.Press(TMouseButton::Left, false);
    game_.Tick();
    game_.Release(TMouseButton::Left);
    game_.Tick();
  }
  void Bot(int64_t ticks) { bot_.Play(game_, ticks); }
  void Load() { game_.Load(); }
  THeadlessGame& Game() { return game_; }

  TRecorder Recorder;
  std::vector<TRecordedGame> Records;

 private:
  static TGameOptions Seeded(uint64_t seed, TGameOptions options) {
    options.FixedSeed = seed;
    return options;
  }
  void Keep() {
    kept_ = Recorder.FinishedCount();
    const auto bytes = Recorder.FinishedRecord();
    Records.push_back({{bytes.begin(), bytes.end()}, Recorder.FinishedClose(), GameMode});
  }

  TMemoryStorage winners_;
  THeadlessGame game_;
  TBot bot_;
  uint32_t kept_ = 0;
};

// The bot on every board for ticksPerBoard ticks each, one game after another in one program
// run, as a person plays: several records per board, each begun on what the last game left.
inline std::vector<TRecordedGame> RecordBotGames(uint64_t seed, int64_t ticksPerBoard) {
  TRecordingGame game(seed);
  game.Load();
  for (int board = 1; board <= GameTypeCount; ++board) {
    game.ChooseBoard(board);
    game.Bot(ticksPerBoard);
  }
  game.Recorder.CloseAsLeft();
  if (game.Recorder.FinishedCount() != game.Records.size()) {
    const auto bytes = game.Recorder.FinishedRecord();
    game.Records.push_back({{bytes.begin(), bytes.end()}, game.Recorder.FinishedClose(), GameMode});
  }
  return game.Records;
}

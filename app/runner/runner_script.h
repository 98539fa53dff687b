// The runner's script: one line read into a command, and a runner that carries out commands on
// its own game. The headless runner reads its script through these; the script fuzzer feeds them
// lines of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/harness/headless_game.h"
#include "app/runner/runner.h"
#include "app/runner/runner_bot.h"
#include "app/replay/recorder.h"

enum class TCommandKind {
  Seed, Move, Press, Release, Click, Tick, RunTo, State, Frame, Bot, Record, Replay
};

struct TCommand {
  TCommandKind Kind = TCommandKind::Tick;
  int64_t First = 0;   // the number, or x of a position
  int64_t Second = 0;  // y of a position
  TMouseButton Button = TMouseButton::Left;
  bool Ctrl = false;
  std::string File;
};

// A command read from a line, or what is wrong with the line.
struct TParsed {
  std::optional<TCommand> Command;  // empty for a blank or comment line, or a bad one
  std::string Problem;              // empty unless the line is bad
};

// Reads one script line (without its line end).
TParsed ParseLine(std::string_view line);

class TRunner {
 public:
  // With a trace, every tick and every frame and state command go to it instead of to files.
  explicit TRunner(TRunTrace* trace);

  // Runs one command; returns what is wrong with it when it cannot run in the present state.
  // BitmapError and the like from the load tick pass through.
  std::string Run(const TCommand& command);

  THeadlessGame& Game() { return game_; }
  // The next command runs on a new game, as in a new runner, on the pages this one holds (the
  // fuzzer's way to start a game per input). Only while the game has not ended.
  void Restart() {
    game_.Restart();
    bot_ = TBot();
  }
  // Every game the runner plays is recorded as an app records it (`record FILE`).
  TRecorder& Recorder() { return recorder_; }

 private:
  void RunTicks(int64_t count) {
    for (int64_t i = 0; i < count && !game_.Ended(); ++i) game_.Tick();
  }

  // `record FILE` and `replay FILE` (runner_replay.cpp).
  std::string RecordTo(const std::string& file);
  std::string ReplayFrom(const std::string& file);

  TRunTrace* trace_;
  THeadlessGame game_;
  TBot bot_;
  TRecorder recorder_;
  bool replaying_ = false;  // the player drives the game: nothing is recorded
};

// The runner's replay commands: `record FILE` and `replay FILE` in a script, and the tools
// `--verify FILE` and `--clip FILE OUT.webp` on the command line.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay/player.h"
#include "app/replay/record_file.h"
#include "app/replay/verify.h"
#include "app/runner/runner_clip.h"
#include "app/runner/runner_script.h"
#include "engine/globals.h"

// ---------------------------------------------------------------------------------------------
// SCRIPT COMMANDS

std::string TRunner::RecordTo(const std::string& file) {
  // the running game is closed as left at the last tick that ran
  recorder_.CloseAsLeft();
  // CloseAsLeft runs before the check, so a game still in progress when the command comes counts
  // as finished. HasFinishedRecord is false only when no game has started since the runner began.
  if (!recorder_.HasFinishedRecord()) return "no game has started yet: there is nothing to record";
  if (!WriteRecordFile(file, recorder_.FinishedRecord())) return "cannot write " + file;
  return {};
}

std::string TRunner::ReplayFrom(const std::string& file) {
  std::vector<uint8_t> bytes;
  std::string problem;
  // The file is read and decoded before the ended check, so a missing or refused record is
  // reported even when the game has already ended.
  if (!ReadRecordFile(file, bytes, problem)) return "cannot read the record " + file + ": " + problem;
  TDecodedRecord record;
  const TRecordError error = DecodeRecord(bytes, record);
  if (!error.Ok()) return "the record " + file + " is refused: " + error.What;
  if (game_.Ended()) return "the game has ended: there is no game to replay on";
  TReplayPlayer player;
  // The player advances the game through game_.Tick, so the AfterTick hook and any trace still see
  // every replayed tick.
  player.TickForm = [this] { game_.Tick(); };
  // While replaying_ is set, the hooks installed in the constructor skip the recorder, so the
  // replayed inputs and ticks are not recorded a second time.
  replaying_ = true;
  const bool started = player.Start(game_.Form, record);
  if (started) player.PlayToEnd();
  replaying_ = false;
  // Resync runs whether or not the player started, after replaying_ is cleared, so the recorder
  // takes up the game from where the replay left it.
  recorder_.Resync();
  if (!started) return "the record " + file + " cannot start: " + player.Problem();
  return {};
}

// ---------------------------------------------------------------------------------------------
// TOOLS

namespace {

constexpr int ExitUsage = 2;

int VerifyMain(const std::string& file) {
  std::vector<uint8_t> bytes;
  std::string problem;
  TVerifyResult result;
  if (!ReadRecordFile(file, bytes, problem)) {
    result.Reason = "cannot read the file: " + problem;
  } else {
    result = VerifyRecord(bytes);
  }
  std::cout << VerifyJson(result, file) << '\n';
  // The JSON line always goes to stdout. Only a Damaged outcome also writes its reason to stderr.
  if (result.Result == TVerifyResult::Outcome::Damaged)
    std::cerr << "tarvolin-headless: " << file << ": " << result.Reason << '\n';
  return VerifyExitStatus(result);
}

}  // namespace

bool IsReplayTool(std::string_view argument) {
  return argument == "--verify" || argument == "--clip";
}

int ReplayToolMain(int argc, char** argv) {
  // argv[1] is read without checking argc, so the caller must pass at least two arguments. Any
  // tool other than --verify goes to ClipMain, which checks its own command line.
  const std::string_view tool = argv[1];
  if (tool == "--verify") {
    if (argc != 3) {
      std::cerr << "usage: tarvolin-headless --verify FILE\n";
      return ExitUsage;
    }
    return VerifyMain(argv[2]);
  }
  return ClipMain(argc, argv);
}

// Fuzzes the runner's script: every line goes through the parser and, when it is a command, runs
// on a live game exactly as the headless runner runs it, with the board's invariants checked
// after every tick. Each input starts a fresh game and may run a bounded number of ticks.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/harness/board_invariants.h"
#include "app/runner/runner_script.h"
#include "engine/globals.h"
#include "engine/shell/assets.h"
#include "engine/shell/form.h"
#include "engine/ui/winners_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Enough for the load, the first store rows to fill and a column to be carried and dropped; few
// enough that an input that runs them all still leaves the fuzzer hundreds of inputs a second.
constexpr int64_t TickBudget = 150;

// State and frame commands go here instead of to files the input would name.
class TDiscardTrace : public TRunTrace {
 public:
  void Tick(std::string_view) override {}
  void Frame(std::string_view, const PictureSurface&) override {}
  void State(std::string_view, std::string_view) override {}
};

// Keeps a command within the ticks left; the same command with a smaller count.
void Bound(TCommand& command, int64_t ticksLeft) {
  switch (command.Kind) {
    case TCommandKind::Tick:
    case TCommandKind::Bot:
      command.First = std::min(command.First, ticksLeft);
      break;
    case TCommandKind::RunTo:
      // a target below TickCount stays as it is: the runner refuses it
      command.First = std::min<int64_t>(command.First, TickCount + ticksLeft);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::error_code error;
  SetExecutablePath(std::filesystem::read_symlink("/proc/self/exe", error).string());
  EnterScratchDirectory("tarvolin-fuzz-runner", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::remove(WinnersFileName);  // every input starts with empty winners tables
  // every game starts from ResetAllState, as in a fresh process; a runner is made anew only
  // after a game that ended, and otherwise keeps its pages, whose first use costs the most
  static TDiscardTrace trace;
  static std::optional<TRunner> kept;
  if (kept && !kept->Game().Ended()) {
    kept->Restart();
  } else {
    kept.emplace(&trace);
  }
  TRunner& runner = *kept;
  runner.Game().Seed(1);  // the clock would make an input unrepeatable
  // the rules alone: pictures, light and sound would cost nearly all of the time and are fuzzed
  // by the bitmap target and the tests, not by scripts
  runner.Game().Form.PlayRulesOnly();
  TBoardInvariants invariants;
  int64_t ticksRun = 0;
  runner.Game().AfterTick = [&] {
    ++ticksRun;
    if (TickCount <= LoadTick) return;  // no game before the load
    const std::string problem = invariants.Check();
    if (!problem.empty()) Finding("tick " + std::to_string(TickCount) + ": " + problem);
  };

  std::string_view script(reinterpret_cast<const char*>(data), size);
  while (!script.empty() && ticksRun < TickBudget) {
    const size_t end = std::min(script.find('\n'), script.size());
    const TParsed parsed = ParseLine(script.substr(0, end));
    script.remove_prefix(std::min(end + 1, script.size()));
    if (!parsed.Problem.empty()) break;  // the runner stops at a bad line
    if (!parsed.Command) continue;
    TCommand command = *parsed.Command;
    Bound(command, TickBudget - ticksRun);
    if (!runner.Run(command).empty()) break;
  }
  return 0;
}

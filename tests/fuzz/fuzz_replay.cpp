// Fuzzes records: every input goes through the record's parser and, when it is taken, is played
// with the rules alone on a fresh game, the board's invariants checked after every tick. A
// record's own tick count bounds its replay; the fuzzer bounds it further.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "app/harness/board_invariants.h"
#include "app/harness/headless_game.h"
#include "app/replay/player.h"
#include "app/replay/record.h"
#include "engine/shell/assets.h"
#include "platform/memory_storage.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Enough for a column to be carried and dropped and groups to explode; few enough for hundreds
// of inputs a second.
constexpr uint32_t TickBudget = 400;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::error_code error;
  SetExecutablePath(std::filesystem::read_symlink("/proc/self/exe", error).string());
  EnterScratchDirectory("tarvolin-fuzz-replay", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDecodedRecord record;
  const TRecordError error = DecodeRecord(std::span<const uint8_t>(data, size), record);
  if (!error.Ok()) {
    if (error.What.empty()) {
      std::fprintf(stderr, "a refused record without a reason\n");
      std::abort();
    }
    return 0;
  }
  record.Close.Figures.Ticks = std::min(record.Close.Figures.Ticks, TickBudget);

  TMemoryStorage noWinners;
  TGameOptions options;
  options.FixedSeed = 1;
  options.RulesOnly = true;
  THeadlessGame game(noWinners, options);
  TBoardInvariants invariants;
  std::string problem;
  game.AfterTick = [&] {
    if (problem.empty() && TickCount > LoadTick) problem = invariants.Check();
  };
  TReplayPlayer player;
  player.TickForm = [&] { game.Tick(); };
  if (!player.Start(game.Form, record)) return 0;
  while (!player.Done() && problem.empty()) player.Tick();
  if (!problem.empty()) {
    std::fprintf(stderr, "invariant broken at replay tick %u: %s\n", player.TicksPlayed(),
                 problem.c_str());
    std::abort();
  }
  if (player.TicksPlayed() > record.Close.Figures.Ticks) {
    std::fprintf(stderr, "the replay ran past its record's ticks\n");
    std::abort();
  }
  return 0;
}

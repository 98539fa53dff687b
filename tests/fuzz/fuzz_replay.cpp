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
#include <vector>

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

// The input with its last four bytes made the right checksum, so mutations reach the fields and
// the events behind it instead of stopping at the checksum.
std::vector<uint8_t> Resealed(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 4) return bytes;
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i + 4 < bytes.size(); ++i) {
    c ^= bytes[i];
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xffffffffu;
  for (size_t k = 0; k < 4; ++k) bytes[bytes.size() - 4 + k] = static_cast<uint8_t>(c >> (8 * k));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::error_code error;
  SetExecutablePath(std::filesystem::read_symlink("/proc/self/exe", error).string());
  EnterScratchDirectory("tarvolin-fuzz-replay", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDecodedRecord record;
  TRecordError error = DecodeRecord(std::span<const uint8_t>(data, size), record);
  const std::vector<uint8_t> resealed = Resealed(data, size);
  if (error.Problem == TRecordProblem::Checksum) error = DecodeRecord(resealed, record);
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

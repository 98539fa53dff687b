// Verifying records: the bot's games replayed with the rules alone, as --verify and the server
// do, timed per game and scaled to a 10-minute game (18181 ticks).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/replay/verify.h"
#include "tests/support/recorded_games.h"

namespace {

constexpr double TenMinuteTicks = 10 * 60 * 1000 / 33;

// The bot's longest games on every board, recorded once.
const std::vector<TRecordedGame>& LongGames() {
  static const std::vector<TRecordedGame> games = [] {
    FindArtBesideThisProgram();
    std::vector<TRecordedGame> all = RecordBotGames(3, 6000);
    std::sort(all.begin(), all.end(), [](const TRecordedGame& a, const TRecordedGame& b) {
      return a.Close.Figures.Ticks > b.Close.Figures.Ticks;
    });
    all.resize(std::min<size_t>(all.size(), 4));
    return all;
  }();
  return games;
}

void BM_VerifyRecord(benchmark::State& state) {
  const TRecordedGame& game = LongGames()[static_cast<size_t>(state.range(0))];
  bool matched = true;
  for (auto _ : state) {
    const TVerifyResult result = VerifyRecord(game.Bytes);
    matched = matched && result.Result == TVerifyResult::Outcome::Match;
    benchmark::DoNotOptimize(result.Replayed.StateHash);
  }
  if (!matched) state.SkipWithError("the record did not verify");
  const double ticks = game.Close.Figures.Ticks;
  state.counters["ticks"] = ticks;
  state.counters["bytes"] = static_cast<double>(game.Bytes.size());
  // the time per replayed tick (an inverted rate: seconds / (ticks * iterations)), and per
  // 10-minute game (seconds / (iterations * ticks / TenMinuteTicks))
  state.counters["per_tick"] = benchmark::Counter(
      ticks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["per_10min"] = benchmark::Counter(
      ticks / TenMinuteTicks,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VerifyRecord)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

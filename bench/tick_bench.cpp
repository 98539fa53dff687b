// Benchmarks of one whole tick (logic, drawing, sounds, flip) on the headless platform: the quiet
// opening screen, the largest board with a lit button, a busy game in which stones fall and
// explode and pop-ups rise in the same tick, and the help screen with the longest text.
//
// A tick cannot be faster than moving its pixels, so every tick is also reported against that
// floor: the counter frame_copies is the tick's CPU time divided by the time a memcpy of one full
// frame takes, measured in the same run right after the tick's own repetition.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bench/bench_game.h"
#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/rules/popups.h"
#include "engine/rules/store.h"
#include "engine/ui/buttons.h"
#include "engine/ui/text.h"
#include "engine/world/layouts.h"
#include "engine/world/pool.h"
#include "platform/speed_paths.h"

namespace {

constexpr size_t FrameBytes = sizeof(TPixel) * DisplayWidth * DisplayHeight;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The CPU time of one memcpy of a full frame: the median of several batches, so a batch that
// another program interrupted does not count.
double FrameCopySeconds() {
  constexpr int Batches = 15;
  constexpr int CopiesPerBatch = 20;
  static std::vector<unsigned char> from(FrameBytes, 1);
  static std::vector<unsigned char> to(FrameBytes);
  std::array<double, Batches> perCopy{};
  for (double& seconds : perCopy) {
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < CopiesPerBatch; ++i) {
      std::memcpy(to.data(), from.data(), FrameBytes);
      benchmark::ClobberMemory();
    }
    seconds = (ThreadCpuSeconds() - start) / CopiesPerBatch;
  }
  std::nth_element(perCopy.begin(), perCopy.begin() + Batches / 2, perCopy.end());
  return perCopy[Batches / 2];
}

// Reports the CPU time of one tick as a multiple of the full-frame copy; tickSeconds is the CPU
// time of all the iterations' ticks together.
void ReportFrameCopies(benchmark::State& state, double tickSeconds) {
  const double perTick = tickSeconds / static_cast<double>(state.iterations());
  state.counters["frame_copies"] = perTick / FrameCopySeconds();
}

// The floor itself: one full frame of 800 x 600 16-bit pixels moved by memcpy.
void BM_FrameCopy(benchmark::State& state) {
  std::vector<unsigned char> from(FrameBytes, 1);
  std::vector<unsigned char> to(FrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), FrameBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FrameBytes);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

// The largest board: 189 fields in three bands.
constexpr int LargestBoard = 1;
constexpr TScreenPoint StartButton = ButtonCentre(ButtonStart);

// Puts a stone of this colour on a field, as a drop and the settling would leave it.
void LayStone(int field, int colour) {
  const int stone = SpawnStone(Pool.X[field], Pool.Y[field], colour);
  Pool.FieldStone[field] = static_cast<int16_t>(stone);
  Pool.Frame[ShadowOf(field)] = ShadowHoldsStone;
}

// Fills store rows 4..7 as their countdowns would.
void FillStoreRows() {
  for (int row = FirstStoreRow; row < FirstStoreRow + 4; ++row) {
    for (int slot = 1; slot <= StoreSlotCount; ++slot) {
      const int colour = 1 + (row + slot) % 6;
      StoreStones[row][slot] = SpawnStone(StoreRowX(row), StoreSlotY(slot), colour);
    }
    RowCountdown[row] = 0;
  }
  CurrentRow = FirstStoreRow + 4;
}

// A running game on the largest board with every field taken except the bottom field of every
// fourth column, so those stacks fall. Every other column is one colour and explodes; the rest
// alternate colours down the column. Twenty explosions already burn and twenty pop-ups rise.
void SetUpBusyGame() {
  RandomSeed(1);  // the same game every time: the floor's pattern and the blasts' frames are drawn
  GameMode = LargestBoard;
  NewGame();
  GameRunning = 1;
  AllocCursor = PoolCapacity;
  for (int field = 1; field <= PoolCapacity; ++field) {
    if (!IsBoardField(field)) continue;
    const int column = (Pool.X[field] + 200) / 21;
    const bool bottom = Pool.Neighbour[field][DirBelow] == 0;
    if (column % 4 == 0 && bottom) continue;
    const int colour = column % 2 == 1 ? 1 + column / 2 % 6 : 1 + (Pool.Y[field] / 24 + column) % 6;
    LayStone(field, colour);
  }
  FillStoreRows();
  for (int i = 0; i < 20; ++i) {
    SpawnExplosion(160 + 20 * i, 300, 1 + i % 6);
    AddScorePopup(160 + 20 * i, 400, FontSmallGreen, "12345");
  }
}

int LiveStones() {
  int count = 0;
  for (int id = 1; id <= PoolCapacity; ++id) {
    count += IsStone(id);
  }
  return count;
}

// The opening screen: board of game type 3, no game running. Every tick is the same work.
void BM_TickOpeningScreen(benchmark::State& state) {
  TBenchGame game;
  const double start = ThreadCpuSeconds();
  for (auto _ : state) game.Tick();
  ReportFrameCopies(state, ThreadCpuSeconds() - start);
}
BENCHMARK(BM_TickOpeningScreen)->Unit(benchmark::kMicrosecond);

// The largest board with the pointer resting on START: the button shows its lit frame and lights
// the floor. No game runs, so nothing drifts between iterations.
void BM_TickLargestBoardPointerOnButton(benchmark::State& state) {
  TBenchGame game;
  GameMode = LargestBoard;
  NewGame();
  game.Move(StartButton.X, StartButton.Y);
  const double start = ThreadCpuSeconds();
  for (auto _ : state) game.Tick();
  ReportFrameCopies(state, ThreadCpuSeconds() - start);
}
BENCHMARK(BM_TickLargestBoardPointerOnButton)->Unit(benchmark::kMicrosecond);

// The busy game, set up afresh before every tick so each one does the same heavy work, on the
// speed paths given.
void TickBusyGame(benchmark::State& state, TSpeedPaths paths) {
  TBenchGame game;
  SetSpeedPaths(paths);
  int stones = 0;
  int killsBefore = 0;
  int killsAfter = 0;
  double tickSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpBusyGame();
    stones = LiveStones();
    killsBefore = Kills;
    state.ResumeTiming();
    const double start = ThreadCpuSeconds();
    game.Tick();
    tickSeconds += ThreadCpuSeconds() - start;
    killsAfter = Kills;
  }
  state.counters["stones"] = stones;
  state.counters["exploded"] = killsAfter - killsBefore;  // 1 when stones exploded in the tick
  ReportFrameCopies(state, tickSeconds);
  SetSpeedPaths(TSpeedPaths::All);
}

void BM_TickBusyGame(benchmark::State& state) {
  TickBusyGame(state, TSpeedPaths::All);
}
BENCHMARK(BM_TickBusyGame)->Unit(benchmark::kMicrosecond);

// The same on the plain path: what the kept results and the vector copies save.
void BM_TickBusyGamePlainPath(benchmark::State& state) {
  TickBusyGame(state, TSpeedPaths::Plain);
}
BENCHMARK(BM_TickBusyGamePlainPath)->Unit(benchmark::kMicrosecond);

// The help screen as its button leaves it: the longest text of the game over the lit floor.
void BM_TickHelpScreen(benchmark::State& state) {
  TBenchGame game;
  Screen = ScreenHelp;
  const double start = ThreadCpuSeconds();
  for (auto _ : state) game.Tick();
  ReportFrameCopies(state, ThreadCpuSeconds() - start);
}
BENCHMARK(BM_TickHelpScreen)->Unit(benchmark::kMicrosecond);

// Setting up a game: the board's neighbour links compare every pair of fields.
void BM_NewGame(benchmark::State& state) {
  TBenchGame game;
  GameMode = static_cast<int32_t>(state.range(0));
  for (auto _ : state) NewGame();
}
BENCHMARK(BM_NewGame)->DenseRange(1, GameTypeCount)->Unit(benchmark::kMicrosecond);

}  // namespace

// The soak: one game driven on from board to board through its own buttons and menu, the bot
// playing each board and the invariants checked after every tick.
#include "app/soak/soak.h"

#include <algorithm>

#include "app/harness/board_invariants.h"
#include "app/harness/headless_game.h"
#include "app/runner/runner_bot.h"
#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/ui/buttons.h"
#include "engine/ui/panel.h"
#include "engine/world/layouts.h"

namespace {

constexpr TScreenPoint Ende = ButtonCentre(ButtonEnde);

class TSoak {
 public:
  explicit TSoak(uint64_t seed) {
    game_.Seed(seed);
    bot_.Seed(seed);
    game_.AfterTick = [this] { AfterTick(); };
  }
  ~TSoak() = default;
  TSoak(const TSoak&) = delete;
  TSoak& operator=(const TSoak&) = delete;

  TSoakReport Run(int64_t ticksPerBoard) {
    while (TickCount <= LoadTick && Fine()) game_.Tick();
    for (int board = 1; board <= GameTypeCount && Fine(); ++board) {
      ChooseBoard(board);
      if (Fine()) bot_.Play(game_, ticksPerBoard);
    }
    return report_;
  }

 private:
  bool Fine() const { return report_.Failure.empty() && !game_.Ended(); }

  void AfterTick() {
    ++report_.Ticks;
    // a new game sets the counters back to 0; only their rises add up
    if (GameRunning > running_) ++report_.GamesStarted;
    report_.StonesPlaced += std::max(0, StonesPlaced - stonesPlaced_);
    report_.Kills += std::max(0, Kills - kills_);
    running_ = GameRunning;
    stonesPlaced_ = StonesPlaced;
    kills_ = Kills;
    // the black ticks before the load run no game; the load sets up every table afresh
    if (!report_.Failure.empty() || TickCount <= LoadTick) return;
    const std::string problem = invariants_.Check();
    if (!problem.empty()) {
      report_.Failure = "tick " + std::to_string(TickCount) + ", game type " +
                        std::to_string(GameMode) + ": " + problem;
    }
  }

  // Ends the bot's game with ENDE and picks the board from the menu, which works once no game
  // runs; the board is set up at once.
  void ChooseBoard(int board) {
    game_.Release(TMouseButton::Left);
    if (GameRunning == 1 && GameEnded == 0) PressFor(Ende.X, Ende.Y);
    const TScreenPoint entry = MenuEntryCentre(board);
    PressFor(entry.X, entry.Y);
    if (Fine() && (GameMode != board || StaticCount != LayoutCounts[board].StaticCount)) {
      report_.Failure = "the menu did not set up game type " + std::to_string(board);
    }
  }

  // Holds the left button at (x, y) for one tick, then lets go: the click reaches the menu.
  void PressFor(int x, int y) {
    game_.Move(x, y);
    game_.Press(TMouseButton::Left, false);
    game_.Tick();
    game_.Release(TMouseButton::Left);
    game_.Tick();
  }

  THeadlessGame game_;
  TBot bot_;
  TBoardInvariants invariants_;
  TSoakReport report_;
  // the values after the last tick, for the totals
  uint8_t running_ = 0;
  int32_t stonesPlaced_ = 0;
  int32_t kills_ = 0;
};

}  // namespace

TSoakReport RunSoak(int64_t ticksPerBoard, uint64_t seed) {
  TSoak soak(seed);
  return soak.Run(ticksPerBoard);
}

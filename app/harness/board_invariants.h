// The board's invariants, checked between two ticks by the soak and the fuzzers: where every stone
// is, the store's columns, the pool's ids, the neighbour links, and counters that never fall
// within a game.
#pragma once

#include <cstdint>
#include <string>

class TBoardInvariants {
 public:
  // Checks the game as the last tick left it. Returns "" when every invariant holds, otherwise
  // what is broken, naming the slots, rows and values. Remembers Score, Kills and StonesPlaced
  // for the next call: within one game they never fall.
  std::string Check();

 private:
  bool seenGame_ = false;
  int32_t score_ = 0;
  int32_t kills_ = 0;
  int32_t stonesPlaced_ = 0;
};

// The soak: the bot plays every board in turn on one game, with the board's invariants checked
// after every tick.
#pragma once

#include <cstdint>
#include <string>

struct TSoakReport {
  int64_t Ticks = 0;         // ticks run, the board changes included
  int64_t GamesStarted = 0;  // games the bot started with START
  int64_t StonesPlaced = 0;  // over all games
  int64_t Kills = 0;         // ticks with an explosion, over all games
  std::string Failure;       // empty when every invariant held; else the tick and what broke
};

// Plays `ticksPerBoard` bot ticks on each of the eight boards, choosing each through the game-type
// menu after ending the game before it with ENDE. Random and the bot are seeded with `seed`. The
// art must be findable (SetExecutablePath); the bot's winners go to ruzev.dat in the working
// directory. Stops at the first tick that breaks an invariant.
TSoakReport RunSoak(int64_t ticksPerBoard, uint64_t seed);

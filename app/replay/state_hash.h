// The hash of the game's rule state: what a replay must reach exactly. Taken when a record
// closes and when a replay ends.
#pragma once

#include <cstdint>

// The shared globals, the generator, every live object of the pool, the store, the carried
// column, as a 64-bit FNV-1a hash taken a value at a time. Left out: what only shows (the floor's
// light, the text queue, the lights, the pop-ups, the screen swing), the per-frame group count and the winners tables.
uint64_t RulesStateHash();

// Settling, matching and explosions: every frame of a running game, stones slide one field down,
// resting groups of three or more explode and score.
#pragma once

#include <cstdint>

#include "engine/world/pool.h"

// Points each stone exploding in this frame scores (before doubling); set by MatchPass.
inline int16_t GroupCount = 0;

// Program start: no group counted.
void ResetSettling();

// Each frame of a running game, after the store's countdowns: every stone whose field below is
// empty moves one field down; the others rest and record their colour; shadows follow.
void SettlingPass();
// Right after SettlingPass: marks every stone of a one-coloured group of three or more resting
// stones and sets GroupCount.
void MatchPass();
// Right after MatchPass: explodes the marked stones, scores them (double on a field of the stone's
// own colour) with a pop-up each, and counts the wave in Kills.
void ExplodeMarked();

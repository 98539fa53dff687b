// What a finger must hit on a touch screen: a press of a finger that carries a column lands on
// the drop field it clearly means, the nearest within the finger's reach. Input mapping
// of the web page only; the game sees the press at the field's centre, as if the mouse had been
// there, and its rules are untouched. The web app asks it for every touch press.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/letterbox.h"

// Room for every drop field a board can show at once.
inline constexpr std::size_t DropFieldCapacity = 64;

// A finger's reach in CSS pixels: half of a 7 mm finger's contact, the size touch guidelines give.
inline constexpr int FingerReachCss = 22;

// The drop fields' centres, in picture pixels, read from the board as the last tick left it.
// Empty unless a game screen shows a carried column. Read-only: changes nothing in the game.
std::span<const TPicturePoint> CarriedColumnTargets(std::array<TPicturePoint, DropFieldCapacity>& room);

// Two targets within reach whose distances differ by less than this, in picture pixels, are
// equally meant: the board's drop fields come in pairs 24 pixels apart.
inline constexpr double TouchAmbiguityPixels = 8;

// The point a touch press at `at` lands on: the centre of the nearest target within reach
// (distance up to reach picture pixels), when it is the only one there or every other one there
// lies at least TouchAmbiguityPixels farther; else `at` itself, where the finger aimed.
TPicturePoint TouchPressPoint(TPicturePoint at, int reach, std::span<const TPicturePoint> targets);

// The finger's reach in picture pixels for a picture shown boxHeight CSS pixels high.
int FingerReachInPicture(int boxHeight);

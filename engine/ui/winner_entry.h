// Winner entry: a game that beats the fifth place lets the player spell a name by clicking letters.
#pragma once

#include <cstdint>

#include "engine/globals.h"
#include "engine/text1252.h"

inline constexpr int PlayerNameCapacity = 7;
inline TShortString<PlayerNameCapacity> PlayerName;
inline int16_t NameLength = 0;

// The row of letters A..Z the player clicks: letter k (1..26) is queued at
// (LetterRowX + LetterStep * (k - 1), LetterRowY) in FontMediumGreen.
inline constexpr int LetterCount = 26;
inline constexpr int LetterRowX = 80;
inline constexpr int LetterRowY = 360;
inline constexpr int LetterStep = 20;

// Letter k's glyph spans LetterRowX + 15 + LetterStep (k - 1) and the next 15 pixels; its zone,
// where a click types it, reaches on up to the next letter's glyph and LetterZoneHeight down from
// the row. A pointer on a zone's edge belongs to neither letter.
inline constexpr int LetterZoneShift = 15;
inline constexpr int LetterZoneHeight = 20;
constexpr int LetterZoneLeft(int k) {
  return LetterRowX + LetterStep * (k - 1) + LetterZoneShift;
}
// The middle of letter k's zone (1..26), where a click types that letter.
constexpr TScreenPoint LetterCentre(int k) {
  return {LetterZoneLeft(k) + LetterStep / 2, LetterRowY + LetterZoneHeight / 2};
}

// The best place 1..5 of the current game type whose stored score is below score (a tie ranks
// below the stored score); 0 when score beats none.
int PlaceEarned(int32_t score);

// Called by RunScreen once per frame while Screen is 4. On its first frame it moves the lower
// places down and puts a placeholder ("-" with the score) at the place earned; every frame it
// queues the headline, the letter row and "GAME OVER", and a click on a letter appends it to a
// name of at most seven letters.
void WinnerEntryScreen();
// The TypeLetter request (the desktop's keys), at the start of a tick: a letter A..Z is appended
// as a click on it would, while the winner entry is shown and the name has room; anything else
// is ignored.
void TypeLetter(char letter);
// The EraseLetter request (the desktop's Backspace): removes the last letter of the name while the
// winner entry is shown.
void EraseLetter();
// NEU: clears the typed name.
void ClearTypedName();
// ENTER: stores the typed name ("-" when none) and the score at the place earned, saves the
// tables and sets up a fresh board. Without a place 1..5 it stores nothing and only sets up the
// fresh board.
void ConfirmWinner();

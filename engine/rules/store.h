// The stone store: eight rows that fill on countdowns, the carried column and the drop onto the
// board. The game screen runs the steps every frame of a running game; the carried column follows
// the mouse in every frame on the game screen.
#pragma once

#include <array>
#include <cstdint>

#include "engine/world/pool.h"

inline constexpr int StoreRowCount = 14;  // rows FirstStoreRow..LastStoreRow are used
inline constexpr int FillBonusCount = 13;
inline constexpr int32_t FirstCountdownStart = 130;  // the countdowns' start value of a new game

inline int16_t CurrentRow = FirstStoreRow;  // row whose countdown runs; 12 = store full
inline std::array<int32_t, StoreRowCount + 1> RowCountdown{};
inline int32_t CountdownStart = FirstCountdownStart;
inline constexpr int32_t LoweringWait = 200;  // frames between two lowerings of the start
inline constexpr int32_t FirstLoweringWait = 100;
inline int32_t CountdownStartTimer = FirstLoweringWait;
inline std::array<uint8_t, FillBonusCount + 1> FillBonusGiven{};
inline std::array<std::array<int32_t, StoreSlotCount + 1>, StoreRowCount + 1>
    StoreStones{};                                               // [row][slot]
inline std::array<int32_t, StoreSlotCount + 1> CarriedStones{};  // 1 top, 2 middle, 3 bottom

// Program start: every row empty with its countdown at 0, no column carried.
void ResetStore();
// A new game: every row empty and waiting with its countdown at FirstCountdownStart.
void ResetStoreForNewGame();

// Every frame on the game screen: queues the store's title and the countdown under each row.
void DrawStoreLabels();
// Every frame of a running game: counts the current row down; when it has run out, fills it with
// three stones and chooses the lowest waiting row, or ends the game when none is left. A row is
// only ever filled whole: when the pool has no room for all three stones it stays empty and
// waiting.
void RowCountdownStep();
// Right after RowCountdownStep: every 201 frames lowers the start value of the countdowns (the
// waiting rows follow it) and pays the fill bonus that falls due.
void CountdownStartStep();
// How many stones of the carried column a drop on field top puts onto the board: 3 when the field
// and the two below it are free, 2 or 1 when only the lower ones of the column find room (the
// upper stones are lost), 0 when there is none. A missing field counts as occupied.
int StonesADropPlaces(int top);
// True when a stone lies on the field; a missing field (0) counts as occupied.
inline bool FieldOccupied(int field) {
  return field == 0 || Pool.FieldStone[field] > 0;
}
// After the matching: lights the drop field under the mouse and, while the button is held, puts
// the carried column on it when there is room for at least its bottom stone.
void DropStep();
// Right after DropStep: while the button is held over a full row, picks the row up or swaps it
// with the carried column.
void StorePickStep();
// Every frame on the game screen, after the control panel: the carried column follows the mouse;
// while a game runs, the store column under the mouse is lit.
void CarriedColumnStep();

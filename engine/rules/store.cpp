// The stone store: every frame of a running game the rows count down and fill, the start value
// sinks and pays fill bonuses, and the player picks columns up, swaps them and drops them onto the
// board.
#include "engine/rules/store.h"

#include <algorithm>
#include <cstdint>

#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/rules/popups.h"
#include "engine/rules/settling.h"
#include "engine/shell/lighting.h"
#include "engine/shell/sound.h"
#include "engine/text1252.h"
#include "engine/ui/language.h"
#include "engine/ui/text.h"
#include "engine/world/pool.h"

namespace {

// How far above the mouse each carried stone hangs, top to bottom.
constexpr std::array<int, StoreSlotCount + 1> CarryLift = {0, 52, 26, 0};
constexpr int StoreFullRow = LastStoreRow + 1;
constexpr int DropReach = 10;  // the mouse must come this close to a drop field's centre

bool ColumnCarried() {
  return CarriedStones[1] > 0;
}
bool RowFull(int row) {
  return StoreStones[row][1] > 0;
}

// Strictly inside the field's drawn width, so the three fields of a row share one column.
bool FieldSpansX(int field, int x) {
  return Pool.X[field] - Pool.HalfWidth[field] < x && x < Pool.X[field] + Pool.HalfWidth[field];
}

// A sprite position holds 16 bits. A far mouse keeps the column off the screen on its own side:
// wrapping would bring it back onto the screen far from the mouse (65936 would draw at 400).
int16_t SpritePosition(int64_t position) {
  return static_cast<int16_t>(std::clamp<int64_t>(position, INT16_MIN, INT16_MAX));
}

void MoveStone(int stone, int64_t x, int64_t y) {
  if (!IsStone(stone)) return;
  Pool.X[stone] = SpritePosition(x);
  Pool.Y[stone] = SpritePosition(y);
}

void SetStoneLayer(int stone, int16_t layer) {
  if (IsStone(stone)) Pool.Layer[stone] = layer;
}

void FreeStone(int stone) {
  if (IsStone(stone)) FreeObject(stone);
}

// The shadows of the row's three store fields show whether the row holds stones.
void SetRowShadows(int row, int16_t frame) {
  for (int field = 1; field < PoolCapacity; ++field) {
    if (IsStoreField(field) && FieldSpansX(field, StoreRowX(row)))
      Pool.Frame[ShadowOf(field)] = frame;
  }
}

// Row countdowns: the current row counts down and fills; the start value sinks and pays
// bonuses.

// Spawns the row's three stones, top to bottom. Without room for all three, none is kept and the
// row waits again, so that no row ever holds a partial column.
void FillRow(int row) {
  std::array<int16_t, StoreSlotCount + 1> stones{};
  bool complete = true;
  for (int slot = 1; slot <= StoreSlotCount; ++slot) {
    const int colour = Random(6) + 1;
    stones[slot] = SpawnStone(StoreRowX(row), StoreSlotY(slot), colour);
    if (stones[slot] == 0) complete = false;
  }
  if (!complete) {
    for (int slot = 1; slot <= StoreSlotCount; ++slot) FreeStone(stones[slot]);
    RowCountdown[row] = CountdownStart;
    return;
  }
  for (int slot = 1; slot <= StoreSlotCount; ++slot) StoreStones[row][slot] = stones[slot];
  SetRowShadows(row, ShadowHoldsStone);
  RaiseSound(SoundRowFilled, StoreRowX(row));
}

// The lowest row that is empty and waiting, or StoreFullRow when there is none.
int16_t NextWaitingRow() {
  for (int row = FirstStoreRow; row <= LastStoreRow; ++row) {
    if (RowCountdown[row] == CountdownStart) return static_cast<int16_t>(row);
  }
  return StoreFullRow;
}

void EndGameStoreFull() {
  GameEnded = 1;
  RaiseSound(SoundStoreFull, 400);
  AddScorePopup(430, 180, FontSmallGreen, GameText(TText::StoreFull, "LAGER VOLL !"));
}

void PayFillBonuses() {
  for (int k = 1; k <= FillBonusCount; ++k) {
    if (CountdownStart >= FirstCountdownStart - 10 * k || FillBonusGiven[k] != 0) continue;
    const int bonus = 100 * k;
    Score += bonus;
    TShortString<PopupTextCapacity> text;
    if (LanguageChosen()) {
      FormatGameText(TText::FillBonus, bonus, text);
    } else {
      text.AppendNumber(bonus);
      text.Append(W1252<" AUFFÜLLBONUS">());
    }
    AddScorePopup(200, 160, FontMediumGreen, text.View());
    FillBonusGiven[k] = 1;
    RaiseSound(SoundFillBonus, 400);
  }
}

// Drop: the carried column goes onto a drop field and the fields below it.

bool MouseOnField(int field) {
  // strict bounds round the centre, compared without subtracting: the mouse may lie anywhere
  return MouseInside(Pool.X[field] - DropReach, Pool.Y[field] - DropReach,
                     Pool.X[field] + DropReach, Pool.Y[field] + DropReach);
}

void PutStone(int field, int stone) {
  Pool.FieldStone[field] = static_cast<int16_t>(stone);
}

// Puts as much of the carried column on the drop field and the two fields below it as fits; the
// upper stones that find no room are lost. Each stone that reaches the board scores 1.
void TryPlaceColumn(int top) {
  const int below1 = LinkedField(top, DirBelow);
  const int below2 = LinkedField(below1, DirBelow);
  const int placed = StonesADropPlaces(top);
  if (placed == 3) {
    PutStone(top, CarriedStones[1]);
    PutStone(below1, CarriedStones[2]);
    PutStone(below2, CarriedStones[3]);
  } else if (placed == 2) {
    PutStone(top, CarriedStones[2]);
    PutStone(below1, CarriedStones[3]);
    FreeStone(CarriedStones[1]);
  } else if (placed == 1) {
    PutStone(top, CarriedStones[3]);
    FreeStone(CarriedStones[1]);
    FreeStone(CarriedStones[2]);
  } else {
    return;
  }
  Score += placed;
  StonesPlaced += placed;
  CarriedStones = {};
}

// Pick-up and swap: a full row under the held button becomes the carried column.

bool MouseOnRow(int row) {
  return MouseInside(StoreRowX(row) - 15, 93, StoreRowX(row) + 15, 197);
}

void PickUpRow(int row) {
  for (int slot = 1; slot <= StoreSlotCount; ++slot) {
    CarriedStones[slot] = StoreStones[row][slot];
    StoreStones[row][slot] = 0;
    SetStoneLayer(CarriedStones[slot], LayerCarried);
  }
  RowCountdown[row] = CountdownStart;
  SetRowShadows(row, ShadowEmpty);
}

// The carried column goes into the row and the row's column is carried; the row stays full.
void SwapWithRow(int row) {
  for (int slot = 1; slot <= StoreSlotCount; ++slot) {
    const int fromRow = StoreStones[row][slot];
    StoreStones[row][slot] = CarriedStones[slot];
    MoveStone(StoreStones[row][slot], StoreRowX(row), StoreSlotY(slot));
    SetStoneLayer(StoreStones[row][slot], LayerStone);
    CarriedStones[slot] = fromRow;
    SetStoneLayer(fromRow, LayerCarried);
  }
}

}  // namespace

int StonesADropPlaces(int top) {
  const int below1 = LinkedField(top, DirBelow);
  // without a field below the drop field there is none below that either
  const int below2 = LinkedField(below1, DirBelow);
  if (FieldOccupied(top)) return 0;
  if (!FieldOccupied(below1)) return FieldOccupied(below2) ? 2 : 3;
  // a stone in the way with a gap below it leaves no room
  return FieldOccupied(below2) ? 1 : 0;
}

void ResetStore() {
  CurrentRow = FirstStoreRow;
  RowCountdown = {};
  CountdownStart = FirstCountdownStart;
  CountdownStartTimer = FirstLoweringWait;
  FillBonusGiven = {};
  StoreStones = {};
  CarriedStones = {};
}

void ResetStoreForNewGame() {
  ResetStore();
  RowCountdown.fill(FirstCountdownStart);
}

void DrawStoreLabels() {
  QueueText(220, 80, FontSmallGreen, 0, GameText(TText::StoreHeading, "STEINELAGER"));
  for (int row = FirstStoreRow; row <= LastStoreRow; ++row) {
    const int value = RowCountdown[row];
    if (value >= 1000) continue;  // no room for four digits
    const int x = StoreRowX(row) - (value < 10 ? 10 : value < 100 ? 14 : 20);
    TShortString<8> number;
    number.AppendNumber(value);
    QueueText(x, 180, FontSmallGreen, 0, number.View());
  }
}

void RowCountdownStep() {
  const int row = CurrentRow;
  if (RowCountdown[row] > 0) {
    --RowCountdown[row];
    return;
  }
  if (row < StoreFullRow) FillRow(row);
  // chosen anew every time a countdown runs out, also when nothing was filled
  CurrentRow = NextWaitingRow();
  if (CurrentRow == StoreFullRow) EndGameStoreFull();
}

void CountdownStartStep() {
  if (CountdownStartTimer > 0) {
    --CountdownStartTimer;
    return;
  }
  for (int row = FirstStoreRow; row <= LastStoreRow; ++row) {
    if (RowCountdown[row] == CountdownStart) RowCountdown[row] = CountdownStart - 1;
  }
  if (CountdownStart > 1) {
    --CountdownStart;
    PayFillBonuses();
  }
  CountdownStartTimer = LoweringWait;
}

void DropStep() {
  for (int field = 1; field <= PoolCapacity; ++field) {
    if (!IsDropField(field)) continue;
    if (!MouseOnField(field)) {
      Pool.Picture[field] = PictureDropField;
    } else if (LeftButton == 0) {
      Pool.Picture[field] = PictureLitField;
      AddLight(Pool.X[field], Pool.Y[field], 0.3);
    } else if (ColumnCarried()) {
      Pool.Picture[field] = PictureLitField;
      AddLight(Pool.X[field], Pool.Y[field], 0.7);
      TryPlaceColumn(field);
    }
  }
}

void StorePickStep() {
  if (LeftButton == 0) return;
  for (int row = 1; row <= StoreRowCount; ++row) {
    if (!RowFull(row) || !MouseOnRow(row)) continue;
    if (ColumnCarried()) {
      SwapWithRow(row);
    } else {
      PickUpRow(row);
    }
  }
}

void CarriedColumnStep() {
  if (ColumnCarried()) {
    for (int slot = 1; slot <= StoreSlotCount; ++slot) {
      MoveStone(CarriedStones[slot], MouseX, int64_t{MouseY} - CarryLift[slot]);
    }
  }
  if (GameRunning == 0 || GameEnded != 0) return;
  for (int field = 1; field <= PoolCapacity; ++field) {
    if (!IsStoreField(field)) continue;
    const int halfWidth = Pool.HalfWidth[field];
    const bool lit = MouseInside(Pool.X[field] - halfWidth, 90, Pool.X[field] + halfWidth, 170);
    Pool.Picture[field] = lit ? PictureLitField : PictureStoreField;
  }
}

// The object pool: one fixed table of every object on the screen (layout pieces, buttons, fields,
// shadows, stones, explosions), addressed by ObjectId 1..900; 0 means none.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int PoolCapacity = 900;

// Object kinds and subkinds.
enum : int16_t { KindLayout = 2, KindButton = 3, KindBoard = 4, KindExplosion = 8 };
enum : int16_t { SubKindField = 1, SubKindShadow = 2, SubKindStone = 3 };

// Drawing layers: lower layers are drawn first.
enum : int16_t {
  LayerShadow = 80,
  LayerStone = 85,  // a stone lying in the store or on the board
  LayerField = 90,
  LayerCarried = 95,  // the carried column, above the board
  LayerLayout = 100,
  LayerButton = 101,
  LayerExplosion = 104,
};

// A field's Tag tells the store's fields from the board's.
enum : int32_t { TagStoreField = 0, TagBoardField = 1 };

// Field pictures that are not colours (a board field of colour 1..6 shows that colour).
enum : int16_t { PictureStoreField = 2, PictureLitField = 7, PictureDropField = 8 };

// Shadow frames: a field's shadow shows whether a stone lies on the field.
enum : int16_t { ShadowEmpty = 1, ShadowHoldsStone = 2 };

// The store: rows 4..11 from left to right, three fields each from top (slot 1) to bottom.
inline constexpr int FirstStoreRow = 4;
inline constexpr int LastStoreRow = 11;
inline constexpr int StoreSlotCount = 3;
inline constexpr int StoreRowX(int row) {
  return 30 * row + 120;
}
inline constexpr int StoreSlotY(int slot) {
  return 26 * slot + 80;
}

// Directions of the neighbour links.
enum : int {
  DirBelow = 1,
  DirBelowLeft = 2,
  DirAboveLeft = 3,
  DirAbove = 4,
  DirAboveRight = 5,
  DirBelowRight = 6
};

// Parallel arrays indexed by ObjectId; index 0 is never a slot.
struct TObjectPool {
  template <typename T>
  using Column = std::array<T, PoolCapacity + 1>;

  Column<int16_t> Active{};
  Column<int16_t> Kind{};
  Column<int16_t> SubKind{};
  Column<int16_t> Picture{};
  Column<int16_t> X{};
  Column<int16_t> Y{};
  Column<int16_t> Layer{};
  Column<int16_t> Frame{};
  Column<int16_t> Width{};
  Column<int16_t> Height{};
  Column<int16_t> HalfWidth{};
  Column<int16_t> HalfHeight{};
  Column<int16_t> SrcLeft{};
  Column<int16_t> SrcTop{};
  Column<int16_t> SrcRight{};
  Column<int16_t> SrcBottom{};
  Column<int16_t> FieldStone{};
  Column<int32_t> Tag{};
  Column<int32_t> RestColour{};
  Column<int32_t> ExplodeMark{};
  Column<std::array<int32_t, 7>> Neighbour{};  // [id][direction 1..6]
};

inline TObjectPool Pool;

// Allocation state.
inline int32_t NextStatic = 0;              // last slot filled by static construction
inline int32_t StaticCount = 0;             // dynamic allocation never goes at or below this slot
inline int32_t AllocCursor = PoolCapacity;  // downward cursor, reset to 900 every tick

// One object as its creator puts it into a slot: every field a creator may set. A field left out of
// a row keeps the value a free slot holds, so a row names only what its object has. Layout pieces
// and stones have no use for Frame and Tag; the dialog box's Tag says which dialog it shows.
struct TObjectInit {
  int16_t Kind = 0;
  int16_t SubKind = 1;  // 1 for every kind but KindBoard
  int16_t Picture = 1;
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Layer = 0;
  int16_t Frame = 0;
  int32_t Tag = 0;
};

// Puts the object of the row into slot id (1..900; anything else is ignored) and makes it live.
// Every other field a creator could leave behind starts empty: no stone lies on it, no marks, no
// links. The sprite geometry is not a creator's: the object update measures every live object
// each tick, and until then a slot keeps its last measure (a slot never used has none, so a new
// button cannot be hit before it is measured once).
void PlaceObject(int id, const TObjectInit& init);
// The object update's measure of a live object: the source rectangle on its sheet (right and
// bottom exclusive) and from it the size and half size it is drawn and hit-tested with.
void SetObjectSource(int id, int left, int top, int right, int bottom);

// Frees slot id (1..900; anything else is ignored). Kind, SubKind, Layer and the geometry keep
// their old values; nothing reads them while the slot is free.
void FreeObject(int id);
void FreeAllObjects();

// Program start: every slot zero and the cursors at their start.
void ResetPool();
// Static construction (NewGame): frees every slot and starts filling again after slot 0.
void StartStaticObjects();
// The slot for the next static object.
int TakeStaticSlot();
// The next static object goes after slot; the slots between stay free.
void SkipStaticSlotsTo(int slot);
// Ends static construction: dynamic allocation stays above the last static slot.
void SealStaticObjects();
// Every tick before the logic: dynamic allocation searches down from the top of the table again.
inline void ResetAllocCursor() {
  AllocCursor = PoolCapacity;
}

// SpawnStone and SpawnExplosion return 0 when no slot above the static objects is free; callers
// treat 0 as no object.
int16_t SpawnStone(int x, int y, int colour);
// Also starts the screen swing and raises the explosion sound.
int16_t SpawnExplosion(int x, int y, int colour);

// True when id names a slot in use.
inline bool IsLive(int id) {
  return id >= 1 && id <= PoolCapacity && Pool.Active[id] >= 1;
}

inline bool IsField(int id) {
  return IsLive(id) && Pool.Kind[id] == KindBoard && Pool.SubKind[id] == SubKindField;
}
// True when id is a live board field (not a store field).
inline bool IsBoardField(int id) {
  return IsField(id) && Pool.Tag[id] == TagBoardField;
}
inline bool IsStoreField(int id) {
  return IsField(id) && Pool.Tag[id] == TagStoreField;
}
// A board field on which a column can be dropped, lit or not.
inline bool IsDropField(int id) {
  return IsBoardField(id) &&
         (Pool.Picture[id] == PictureDropField || Pool.Picture[id] == PictureLitField);
}
// True when id is a live stone. An ObjectId kept in a table (store, carried column, field) that
// fails this test is 0 or stale and names no stone.
inline bool IsStone(int id) {
  return IsLive(id) && Pool.Kind[id] == KindBoard && Pool.SubKind[id] == SubKindStone;
}
// A field's shadow sits in the slot right after the field; 0 when that slot is past the pool.
inline int ShadowOf(int field) {
  return field >= 1 && field < PoolCapacity ? field + 1 : 0;
}
// The field linked in direction dir (DirBelow..DirBelowRight), 0 for none; 0 also for field 0.
inline int LinkedField(int field, int dir) {
  if (field < 1 || field > PoolCapacity) return 0;
  const int linked = Pool.Neighbour[field][dir];
  return linked >= 1 && linked <= PoolCapacity ? linked : 0;
}

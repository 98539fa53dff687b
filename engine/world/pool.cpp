// The object pool: freeing slots and handing out slots for stones and explosions from the top of
// the table downward while a game runs.
#include "engine/world/pool.h"

#include "engine/globals.h"
#include "engine/shell/drawing.h"
#include "engine/shell/sound.h"

namespace {

// The next free slot below the cursor, or 0 when none is left above the static objects.
int16_t AllocateSlot() {
  // The cursor only moves down during a tick, so a slot freed above it is not handed out again
  // until ResetAllocCursor, and the first slot checked is PoolCapacity - 1. With StaticCount 446
  // the search runs from 899 down to 447. Once it fails, the cursor rests at 447, so later calls
  // in that tick return 0 at once.
  while (AllocCursor - 1 > StaticCount) {
    --AllocCursor;
    if (Pool.Active[AllocCursor] == 0) return static_cast<int16_t>(AllocCursor);
  }
  return 0;
}

}  // namespace

void PlaceObject(int id, const TObjectInit& init) {
  if (id < 1 || id > PoolCapacity) return;
  Pool.Active[id] = 1;
  Pool.Kind[id] = init.Kind;
  Pool.SubKind[id] = init.SubKind;
  Pool.Picture[id] = init.Picture;
  Pool.X[id] = init.X;
  Pool.Y[id] = init.Y;
  Pool.Layer[id] = init.Layer;
  Pool.Frame[id] = init.Frame;
  Pool.Tag[id] = init.Tag;
  // Cleared so that a reused slot carries no stone, marks or links from the object that held it
  // before.
  Pool.FieldStone[id] = 0;
  Pool.RestColour[id] = 0;
  Pool.ExplodeMark[id] = 0;
  Pool.Neighbour[id] = {};
}

void SetObjectSource(int id, int left, int top, int right, int bottom) {
  if (id < 1 || id > PoolCapacity) return;
  Pool.SrcLeft[id] = static_cast<int16_t>(left);
  Pool.SrcTop[id] = static_cast<int16_t>(top);
  Pool.SrcRight[id] = static_cast<int16_t>(right);
  Pool.SrcBottom[id] = static_cast<int16_t>(bottom);
  // Right and bottom are exclusive, so left 10 and right 60 give width 50 and half width 25; an
  // odd width of 51 also gives a half width of 25.
  Pool.Width[id] = static_cast<int16_t>(right - left);
  Pool.Height[id] = static_cast<int16_t>(bottom - top);
  Pool.HalfWidth[id] = static_cast<int16_t>(Pool.Width[id] / 2);
  Pool.HalfHeight[id] = static_cast<int16_t>(Pool.Height[id] / 2);
}

void FreeObject(int id) {
  if (id < 1 || id > PoolCapacity) return;
  Pool.Active[id] = 0;
  Pool.Picture[id] = 1;
  Pool.X[id] = 0;
  Pool.Y[id] = 0;
  Pool.Frame[id] = 0;
  Pool.FieldStone[id] = 0;
  Pool.Tag[id] = 0;
  Pool.RestColour[id] = 0;
  Pool.ExplodeMark[id] = 0;
  Pool.Neighbour[id] = {};
}

void FreeAllObjects() {
  for (int id = 1; id <= PoolCapacity; ++id) FreeObject(id);
}

void ResetPool() {
  Pool = TObjectPool{};
  NextStatic = 0;
  StaticCount = 0;
  AllocCursor = PoolCapacity;
}

void StartStaticObjects() {
  // Frees every slot, not only the static ones, so the stones and explosions of the old game go
  // too.
  FreeAllObjects();
  NextStatic = 0;
}

int TakeStaticSlot() {
  return ++NextStatic;
}

// Skipping to LastDialogSlot (20) makes the next TakeStaticSlot return 21, which is
// FirstStoreFieldSlot.
void SkipStaticSlotsTo(int slot) {
  NextStatic = slot;
}

void SealStaticObjects() {
  // For game type 1 this is 446, so stones and explosions then live in slots 447 and up.
  StaticCount = NextStatic;
}

int16_t SpawnStone(int x, int y, int colour) {
  const int16_t id = AllocateSlot();
  // When no slot is free, nothing is placed and the caller gets 0.
  if (id == 0) return 0;
  PlaceObject(id, {.Kind = KindBoard,
                   .SubKind = SubKindStone,
                   .Picture = static_cast<int16_t>(colour),
                   .X = static_cast<int16_t>(x),
                   .Y = static_cast<int16_t>(y),
                   .Layer = LayerStone,
                   .Frame = 1});
  return id;
}

int16_t SpawnExplosion(int x, int y, int colour) {
  const int16_t id = AllocateSlot();
  if (id != 0) {
    PlaceObject(id, {.Kind = KindExplosion,
                     .Picture = static_cast<int16_t>(colour),
                     .X = static_cast<int16_t>(x),
                     .Y = static_cast<int16_t>(y),
                     .Layer = LayerExplosion,
                     .Frame = static_cast<int16_t>(Random(3) + 4)});
  }
  // the blast is felt and heard even when no slot is left to show it
  StartShake();
  RaiseSound(SoundExplosion, x);
  return id;
}

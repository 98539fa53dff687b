// The rule state's hash: FNV-1a, a value at a time, over every value the rules read, in a fixed
// order.
#include "app/replay/state_hash.h"

#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/rules/store.h"
#include "engine/world/pool.h"

namespace {

class THasher {
 public:
  // FNV-1a with a whole value in place of a byte, the value's high half folded in first
  void Add(int64_t value) {
    const auto v = static_cast<uint64_t>(value);
    hash_ ^= v ^ (v >> 32);
    hash_ *= 0x100000001b3ULL;
  }
  // the last multiply leaves the low bits poorly mixed; a final avalanche spreads them
  uint64_t Hash() const {
    uint64_t h = hash_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
  }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

uint64_t RulesStateHash() {
  THasher h;
  for (const int64_t v : {int64_t{Screen}, int64_t{GameMode}, int64_t{MouseX}, int64_t{MouseY},
                          int64_t{LeftButton}, int64_t{RightButton}, int64_t{Clicked},
                          int64_t{GameRunning}, int64_t{GameEnded}, int64_t{Score},
                          int64_t{SoundOn}, int64_t{SoundLevel}, int64_t{LightLevel},
                          int64_t{DialogOpen}, int64_t{QuitRequested}, int64_t{Kills},
                          int64_t{StonesPlaced}})
    h.Add(v);
  h.Add(static_cast<int64_t>(RandomGeneratorState()));
  h.Add(NextStatic);
  h.Add(StaticCount);
  for (int id = 1; id <= PoolCapacity; ++id) {
    h.Add(Pool.Active[id]);
    if (!IsLive(id)) continue;
    for (const int64_t v :
         {int64_t{Pool.Kind[id]}, int64_t{Pool.SubKind[id]}, int64_t{Pool.Picture[id]},
          int64_t{Pool.X[id]}, int64_t{Pool.Y[id]}, int64_t{Pool.Layer[id]},
          int64_t{Pool.Frame[id]}, int64_t{Pool.Width[id]}, int64_t{Pool.Height[id]},
          int64_t{Pool.HalfWidth[id]}, int64_t{Pool.HalfHeight[id]}, int64_t{Pool.SrcLeft[id]},
          int64_t{Pool.SrcTop[id]}, int64_t{Pool.SrcRight[id]}, int64_t{Pool.SrcBottom[id]},
          int64_t{Pool.FieldStone[id]}, int64_t{Pool.Tag[id]}, int64_t{Pool.RestColour[id]},
          int64_t{Pool.ExplodeMark[id]}})
      h.Add(v);
    for (int dir = 1; dir <= 6; ++dir) h.Add(Pool.Neighbour[id][static_cast<size_t>(dir)]);
  }
  h.Add(CurrentRow);
  h.Add(CountdownStart);
  h.Add(CountdownStartTimer);
  for (const int32_t v : RowCountdown) h.Add(v);
  for (const uint8_t v : FillBonusGiven) h.Add(v);
  for (const auto& row : StoreStones)
    for (const int32_t v : row) h.Add(v);
  for (const int32_t v : CarriedStones) h.Add(v);
  return h.Hash();
}

// The board's invariants: one pass over the pool and the store per check, each broken invariant
// named with the slots it concerns.
#include "app/harness/board_invariants.h"

#include <array>

#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/rules/store.h"
#include "engine/world/pool.h"

namespace {

// Enough to show what broke without flooding a log when everything breaks at once.
constexpr int MaxProblems = 8;

class TProblems {
 public:
  void Add(const std::string& problem) {
    ++count_;
    if (count_ > MaxProblems) return;
    if (!text_.empty()) text_ += "; ";
    text_ += problem;
  }
  std::string Text() const {
    if (count_ <= MaxProblems) return text_;
    return text_ + "; and " + std::to_string(count_ - MaxProblems) + " more";
  }

 private:
  int count_ = 0;
  std::string text_;
};

std::string Num(int64_t value) {
  return std::to_string(value);
}

bool InPool(int64_t id) {
  return id >= 1 && id <= PoolCapacity;
}

bool IsStone(int id) {
  return IsLive(id) && Pool.Kind[id] == KindBoard && Pool.SubKind[id] == SubKindStone;
}

bool IsDynamic(int id) {
  return IsStone(id) || (IsLive(id) && Pool.Kind[id] == KindExplosion);
}

int Opposite(int direction) {
  return direction <= 3 ? direction + 3 : direction - 3;
}

// ---------------------------------------------------------------------------------------------
// WHERE THE STONES ARE
// Every stone lies in exactly one place: on a board field, in a store row or in the carried
// column. A place is remembered per stone as a small code, so a second one can be named.

constexpr int StorePlaceBase = 1000;    // + 10 * row + slot
constexpr int CarriedPlaceBase = 2000;  // + slot

// A column's place base is its place code for slot 0.
std::string ColumnName(int placeBase) {
  if (placeBase >= CarriedPlaceBase) return "carried column";
  return "store row " + Num((placeBase - StorePlaceBase) / 10);
}

std::string PlaceName(int place) {
  if (place < StorePlaceBase) return "field " + Num(place);
  return ColumnName(place - place % 10) + " slot " + Num(place % 10);
}

class TStonePlaces {
 public:
  explicit TStonePlaces(TProblems& problems) : problems_(problems) {}

  // A place refers to `stone`; 0 is no stone.
  void Refer(int64_t stone, int place) {
    if (stone == 0) return;
    if (!InPool(stone)) {
      problems_.Add(PlaceName(place) + " holds " + Num(stone) + ", which is not an id of the pool");
      return;
    }
    const int id = static_cast<int>(stone);
    if (!IsStone(id)) {
      problems_.Add(PlaceName(place) + " holds " + Num(id) + ", which is not a live stone");
      return;
    }
    if (place_[id] != 0) {
      problems_.Add("stone " + Num(id) + " is in two places: " + PlaceName(place_[id]) + " and " +
                    PlaceName(place));
      return;
    }
    place_[id] = place;
  }

  // Every live stone must have been referred to.
  void FindOrphans() {
    for (int id = 1; id <= PoolCapacity; ++id) {
      if (IsStone(id) && place_[id] == 0) {
        problems_.Add("stone " + Num(id) +
                      " is an orphan: on no field, in no store row and not carried");
      }
    }
  }

 private:
  TProblems& problems_;
  std::array<int, PoolCapacity + 1> place_{};
};

void CheckFieldStones(TStonePlaces& places, TProblems& problems) {
  for (int id = 1; id <= PoolCapacity; ++id) {
    const int stone = Pool.FieldStone[id];
    if (stone == 0) continue;
    if (!IsBoardField(id)) {
      problems.Add("slot " + Num(id) + " is no board field but holds stone " + Num(stone));
      continue;
    }
    places.Refer(stone, id);
  }
}

// A row or the carried column holds three stones or none.
void CheckColumn(const std::array<int32_t, StoreSlotCount + 1>& column, int placeBase,
                 TStonePlaces& places, TProblems& problems) {
  int filled = 0;
  for (int slot = 1; slot <= StoreSlotCount; ++slot) filled += column[slot] != 0 ? 1 : 0;
  if (filled != 0 && filled != StoreSlotCount) {
    problems.Add(ColumnName(placeBase) + " is not whole: " + Num(column[1]) + ", " +
                 Num(column[2]) + ", " + Num(column[3]));
  }
  for (int slot = 1; slot <= StoreSlotCount; ++slot) {
    places.Refer(column[slot], placeBase + slot);
  }
}

void CheckStore(TStonePlaces& places, TProblems& problems) {
  for (int row = 1; row <= StoreRowCount; ++row) {
    const bool used = row >= FirstStoreRow && row <= LastStoreRow;
    if (!used && StoreStones[row][1] != 0) {
      problems.Add("store row " + Num(row) + " is outside rows 4..11 but holds stones");
    }
    CheckColumn(StoreStones[row], StorePlaceBase + 10 * row, places, problems);
  }
  CheckColumn(CarriedStones, CarriedPlaceBase, places, problems);
}

// ---------------------------------------------------------------------------------------------
// THE POOL AND THE LINKS

void CheckStatic(TProblems& problems) {
  if (StaticCount < 0 || StaticCount >= PoolCapacity) {
    problems.Add("StaticCount " + Num(StaticCount) + " leaves no room in the pool");
    return;
  }
  for (int id = 1; id <= StaticCount; ++id) {
    if (IsDynamic(id)) {
      problems.Add("slot " + Num(id) + " at or below StaticCount " + Num(StaticCount) +
                   " holds a stone or an explosion");
    }
  }
}

// Links join board fields only, both ways, and the field below always has the lower id: the
// settling pass relies on meeting it first.
void CheckLinks(TProblems& problems) {
  for (int id = 1; id <= PoolCapacity; ++id) {
    // most slots have no links at all: whether one is a field is asked only at its first link
    int field = -1;
    for (int direction = DirBelow; direction <= DirBelowRight; ++direction) {
      const int32_t next = Pool.Neighbour[id][direction];
      if (next == 0) continue;
      if (field < 0) field = IsBoardField(id) ? 1 : 0;
      // the words are made only for a problem: this runs for every link in every checked tick
      const auto link = [&] {
        return "link " + Num(direction) + " of slot " + Num(id) + " to " + Num(next);
      };
      if (field == 0) {
        problems.Add(link() + ": only board fields have links");
      } else if (!InPool(next) || !IsBoardField(next)) {
        problems.Add(link() + ": not a board field");
      } else if (Pool.Neighbour[next][Opposite(direction)] != id) {
        problems.Add(link() + " is not returned: link " + Num(Opposite(direction)) + " of " +
                     Num(next) + " is " + Num(Pool.Neighbour[next][Opposite(direction)]));
      } else if (direction == DirBelow && next >= id) {
        problems.Add(link() + ": the field below has a higher id");
      }
    }
  }
}

// NewGame leaves the countdown start and its timer at their setup values; no tick of a running
// game leaves both there, as the timer counts down from 100 before the start value first sinks.
bool FreshGame() {
  return CountdownStart == 130 && CountdownStartTimer == 100 && Score == 0 && Kills == 0 &&
         StonesPlaced == 0;
}

}  // namespace

std::string TBoardInvariants::Check() {
  TProblems problems;
  TStonePlaces places(problems);
  CheckStatic(problems);
  CheckFieldStones(places, problems);
  CheckStore(places, problems);
  places.FindOrphans();
  CheckLinks(problems);

  if (seenGame_ && !FreshGame()) {
    const auto checkRise = [&](const char* name, int32_t before, int32_t now) {
      if (now < before) {
        problems.Add(std::string(name) + " fell within a game from " + Num(before) + " to " +
                     Num(now));
      }
    };
    checkRise("Score", score_, Score);
    checkRise("Kills", kills_, Kills);
    checkRise("StonesPlaced", stonesPlaced_, StonesPlaced);
  }
  seenGame_ = true;
  score_ = Score;
  kills_ = Kills;
  stonesPlaced_ = StonesPlaced;
  return problems.Text();
}

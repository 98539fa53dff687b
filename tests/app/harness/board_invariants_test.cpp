// The board-invariant checker: a healthy board of every game type passes, every planted fault is
// caught and named, and a new game may set the counters back to 0.
#include "app/harness/board_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/rules/game.h"
#include "engine/rules/store.h"
#include "engine/world/pool.h"
#include "tests/support/board_fixture.h"

namespace {

// Each game type from 1 to GameTypeCount is started and checked by a newly made checker; an empty
// string from Check means nothing was found, and the streamed text names the failing type.
TEST(BoardInvariants, AFreshBoardOfEveryGameTypeHoldsThem) {
  for (int gameMode = 1; gameMode <= GameTypeCount; ++gameMode) {
    StartBoardGame(gameMode);
    TBoardInvariants invariants;
    EXPECT_EQ(invariants.Check(), "") << "game type " << gameMode;
  }
}

// A board of game type 2 (one column, three fields wide) with stones in every place a stone can
// be: two on the bottom fields, a full store row 5 and a carried column.
class PlantedFault : public ::testing::Test {
 protected:
  // EachPlantingIsCaughtAndNamed calls this again before every planting, so it rebuilds the board
  // from StartBoardGame each time. The final ASSERT shows the fixture healthy before any fault
  // goes in, so a later report can come only from the planting.
  void SetUp() override {
    StartBoardGame(2);
    // These points should hit the two bottom fields and the field above the left one. A 0 means no
    // field was found there, and the asserts stop the test rather than plant stones on field 0.
    bottomLeft_ = BoardFieldAt(325, 498);
    bottomRight_ = BoardFieldAt(367, 498);
    aboveLeft_ = BoardFieldAt(325, 474);
    ASSERT_NE(bottomLeft_, 0);
    ASSERT_NE(bottomRight_, 0);
    ASSERT_NE(aboveLeft_, 0);
    PutStoneOn(bottomLeft_, 1);
    PutStoneOn(bottomRight_, 2);
    // Each slot of store row 5 and of the carried column gets its own stone, so both are whole;
    // the carried stones sit 200 below their store slots' y.
    for (int slot = 1; slot <= StoreSlotCount; ++slot) {
      StoreStones[5][slot] = SpawnStone(StoreRowX(5), StoreSlotY(slot), slot);
      CarriedStones[slot] = SpawnStone(400, StoreSlotY(slot) + 200, slot);
    }
    // Nonzero counters give the falling-counter plantings a value to fall from: 50 to 49, 3 to 2
    // and 12 to 0.
    Score = 50;
    Kills = 3;
    StonesPlaced = 12;
    // The falling-counter messages quote these values, so this Check also leaves the checker with
    // the counters that later calls compare against.
    ASSERT_EQ(invariants_.Check(), "");
  }

  TBoardInvariants invariants_;
  int bottomLeft_ = 0;
  int bottomRight_ = 0;
  int aboveLeft_ = 0;
};

TEST_F(PlantedFault, TheHealthyFixtureKeepsHoldingThemTickAfterTick) {
  // A rising Score is no fault, and a second Check with nothing changed must stay silent too.
  Score += 9;
  EXPECT_EQ(invariants_.Check(), "");
  EXPECT_EQ(invariants_.Check(), "");
}

TEST_F(PlantedFault, EachPlantingIsCaughtAndNamed) {
  struct TPlanting {
    const char* Name;
    std::function<void()> Plant;
    std::string Message;
  };
  // The field ids are copied into plain ints so that the [=] lambdas hold numbers instead of
  // reaching the fixture's members.
  const int left = bottomLeft_;
  const int right = bottomRight_;
  const int above = aboveLeft_;
  // Each Message is looked for as a substring of Check's report, so it may be only part of it,
  // e.g. "is an orphan" without the stone's id.
  const std::vector<TPlanting> plantings = {
      {"a stone on two fields", [=] { Pool.FieldStone[above] = Pool.FieldStone[left]; },
       "is in two places: field " + std::to_string(left) + " and field " + std::to_string(above)},
      {"a stone in the store and carried", [] { CarriedStones = StoreStones[5]; },
       "is in two places: store row 5 slot 1 and carried column slot 1"},
      {"a field's stone freed", [=] { FreeObject(Pool.FieldStone[right]); },
       "field " + std::to_string(right) + " holds"},
      {"a field's stone beyond the pool", [=] { Pool.FieldStone[right] = 901; },
       "field " + std::to_string(right) + " holds 901, which is not an id of the pool"},
      {"a negative stone id in the store", [] { StoreStones[5][2] = -3; },
       "store row 5 slot 2 holds -3, which is not an id of the pool"},
      {"an orphan stone", [] { SpawnStone(100, 100, 4); }, "is an orphan"},
      {"a stone lost from its field", [=] { Pool.FieldStone[left] = 0; }, "is an orphan"},
      {"a store row with a hole", [] { StoreStones[5][2] = 0; }, "store row 5 is not whole"},
      {"a carried column with a hole", [] { CarriedStones[3] = 0; }, "carried column is not whole"},
      {"stones in a row the store never uses",
       [] {
         // The stones move to row 12 and row 5 is emptied, so the report should concern row 12
         // lying outside rows 4..11.
         StoreStones[12] = StoreStones[5];
         StoreStones[5] = {};
       },
       "store row 12 is outside rows 4..11"},
      {"a stone at or below StaticCount",
       [] { PlaceObject(16, {.Kind = KindBoard, .SubKind = SubKindStone, .Layer = LayerStone}); },
       "slot 16 at or below StaticCount"},
      {"an explosion at or below StaticCount",
       [] {
         // Slot StaticCount itself becomes an active explosion: the message says "at or below", so
         // the boundary slot must count.
         Pool.Active[StaticCount] = 1;
         Pool.Kind[StaticCount] = KindExplosion;
       },
       "slot " + std::to_string(StaticCount) + " at or below StaticCount"},
      {"a stone on a store field",
       [] { Pool.FieldStone[FirstStoreFieldSlot] = static_cast<int16_t>(CarriedStones[1]); },
       "slot 21 is no board field but holds stone"},
      {"a one-way link", [=] { Pool.Neighbour[above][DirBelow] = 0; },
       "link 4 of slot " + std::to_string(left) + " to " + std::to_string(above) +
           " is not returned"},
      {"a link to a button", [=] { Pool.Neighbour[left][DirBelowLeft] = 5; },
       "link 2 of slot " + std::to_string(left) + " to 5: not a board field"},
      {"a link on a store field", [=] { Pool.Neighbour[FirstStoreFieldSlot][DirAbove] = left; },
       "link 4 of slot 21 to " + std::to_string(left) + ": only board fields have links"},
      {"the field below at a higher id",
       [=] {
         // left and above swap their roles in the links, both ways
         Pool.Neighbour[above][DirBelow] = 0;
         // The old links between the two fields are cleared first, so the swap leaves above as
         // left's field below; the message expects the checker to see that field at the higher id.
         Pool.Neighbour[left][DirAbove] = 0;
         Pool.Neighbour[left][DirBelow] = above;
         Pool.Neighbour[above][DirAbove] = left;
       },
       "link 1 of slot " + std::to_string(left) + " to " + std::to_string(above) +
           ": the field below has a higher id"},
      {"Score falling", [] { Score -= 1; }, "Score fell within a game from 50 to 49"},
      {"Kills falling", [] { Kills = 2; }, "Kills fell within a game from 3 to 2"},
      {"StonesPlaced falling", [] { StonesPlaced = 0; },
       "StonesPlaced fell within a game from 12 to 0"},
  };
  // SetUp is called by hand so each planting starts from the healthy fixture; otherwise faults
  // would pile up and a message could come from an earlier planting.
  for (const TPlanting& planting : plantings) {
    SetUp();
    planting.Plant();
    // An empty report fails the EXPECT_NE below, because find on an empty string gives npos.
    const std::string problem = invariants_.Check();
    EXPECT_NE(problem.find(planting.Message), std::string::npos)
        << planting.Name << ": expected \"" << planting.Message << "\" in \"" << problem << '"';
  }
}

TEST_F(PlantedFault, ANewGameSetsTheCountersBackWithoutComplaint) {
  // NewGame sets the counters back below 50, 3 and 12, and Check must accept that drop.
  NewGame();
  EXPECT_EQ(invariants_.Check(), "");
  // from there the new game's counters must not fall either
  Score = 5;
  EXPECT_EQ(invariants_.Check(), "");
  // Within the new game, Score going from 5 to 4 is a fall, so the checker must be tracking the
  // new game's values.
  Score = 4;
  EXPECT_NE(invariants_.Check(), "");
}

TEST_F(PlantedFault, ManyProblemsAreCutShortWithACount) {
  // Twenty orphan stones give twenty problems; "and 12 more" means the report names eight and
  // counts the rest: 20 - 8 = 12.
  for (int i = 0; i < 20; ++i) SpawnStone(100, 100, 1);
  const std::string problem = invariants_.Check();
  EXPECT_NE(problem.find("and 12 more"), std::string::npos) << problem;
}

}  // namespace

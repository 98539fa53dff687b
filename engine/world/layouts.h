// Board layouts: NewGame sets up a game with the fixed screen objects, the stone store and the
// board of the selected game type, links every board field to its neighbours and marks the drop
// fields. Runs on the load tick, on START, on ENTER of the winner entry and on a game-type choice.
#pragma once

#include <array>
#include <cstdint>

#include "engine/globals.h"
#include "engine/world/pool.h"

// What the board of one game type holds once NewGame has built it.
struct TLayoutCounts {
  int BoardFields;
  int DropFields;
  int StaticCount;  // last static slot: fixed objects, dialog room, store and board fields
};

// By game type 1..8; index 0 is unused. The board fields count each field once (not its shadow).
inline constexpr std::array<TLayoutCounts, GameTypeCount + 1> LayoutCounts = {{
    {0, 0, 0},
    {189, 63, 446},
    {30, 3, 128},
    {90, 9, 248},
    {109, 19, 286},
    {60, 20, 188},
    {72, 24, 212},
    {80, 20, 228},
    {20, 5, 108},
}};

// Slots of the fixed objects and the store.
inline constexpr int FixedObjectCount = 14;  // layout pieces 1..4, buttons 5..14
inline constexpr int LastDialogSlot = 20;    // 15..20 stay free for the exit dialog
inline constexpr int FirstStoreFieldSlot = 21;
inline constexpr int StoreFieldCount = 24;  // rows 4..11, three fields each

// The layout pieces that frame the board and the ten buttons of the panel, in slot order from slot
// 1. Other routines address the buttons by these slots (ButtonExit...). Layout pieces have no
// frames; a button starts in its normal frame.
// clang-format off
inline constexpr std::array<TObjectInit, FixedObjectCount + 1> FixedObjects = {{
    {},  // slot 0 is never used
    //  Kind        SubKind Picture  X    Y    Layer        Frame
    {KindLayout,    1,      1,       400, 30,  LayerLayout, 0},  // top bar
    {KindLayout,    1,      3,       400, 570, LayerLayout, 0},  // bottom bar
    {KindLayout,    1,      2,       50,  300, LayerLayout, 0},  // left bar
    {KindLayout,    1,      4,       695, 300, LayerLayout, 0},  // right panel
    {KindButton,    1,      1,       54,  52,  LayerButton, 1},  // EXIT
    {KindButton,    1,      2,       54,  546, LayerButton, 1},  // ENDE
    {KindButton,    1,      5,       153, 27,  LayerButton, 1},  // SPIEL
    {KindButton,    1,      5,       253, 27,  LayerButton, 1},  // HILFE
    {KindButton,    1,      5,       350, 27,  LayerButton, 1},  // INFO
    {KindButton,    1,      6,       450, 27,  LayerButton, 1},  // SOUND
    {KindButton,    1,      6,       552, 27,  LayerButton, 1},  // LICHT
    {KindButton,    1,      1,       51,  200, LayerButton, 1},  // START
    {KindButton,    1,      3,       51,  299, LayerButton, 1},  // NEU
    {KindButton,    1,      2,       52,  398, LayerButton, 1},  // ENTER
}};
// clang-format on

// A field's shadow lies this far right of and below the field.
inline constexpr int ShadowOffset = 10;

// Sets up a game for GameMode: empties the pool, rebuilds every static object, links the board
// and resets the game's values, ending with the game screen. A GameMode outside 1..8 gives a
// board without fields.
void NewGame();
// Writes the 14 fixed objects into the slots after NextStatic (NewGame calls it with 0).
void AddFixedObjects();
// Write a field and its shadow at NextStatic + 1 and + 2 and advance NextStatic by 2. A board
// field carries TagBoardField, a store field TagStoreField.
void AddStoreField(int x, int y, int picture);
void AddBoardField(int x, int y, int picture);

// Button actions and the exit dialog: what a panel button does while a mouse button is held over
// it, and the yes/no dialog that asks before the program ends.
#pragma once

#include <array>

#include "engine/globals.h"
#include "engine/world/layouts.h"
#include "engine/world/pool.h"

// The buttons' fixed ObjectIds; the exit dialog's two buttons and its box use the slots that the
// game setup leaves free.
enum : int {
  ButtonExit = 5,
  ButtonEnde = 6,
  ButtonSpiel = 7,
  ButtonHilfe = 8,
  ButtonInfo = 9,
  ButtonSound = 10,
  ButtonLicht = 11,
  ButtonStart = 12,
  ButtonNeu = 13,
  ButtonEnter = 14,
  ButtonJa = 15,
  ButtonNein = 16,
  DialogBoxSlot = 19,
};

// The dialog box's Tag: which dialog the box shows.
inline constexpr int DialogTagExit = 1;

// Ranges of the two settings, changed by 100 in every frame the button is held.
inline constexpr int SoundLevelMin = 10000;
inline constexpr int LightLevelMin = 15000;
inline constexpr int SettingMax = 50000;
inline constexpr int SettingStep = 100;

// The exit dialog's box over the middle of the board and its JA and NEIN buttons, put into the
// pool by OpenDialog. Picture 5 is the dialog box piece of the panel sheet, and the plain button
// look; the box's Tag says which dialog it shows.
struct TDialogObject {
  int Id;
  TObjectInit Init;
};
// clang-format off
inline constexpr std::array<TDialogObject, 3> DialogObjects = {{
    //              Kind        SubKind Picture  X    Y    Layer        Frame  Tag
    {DialogBoxSlot, {KindLayout, 1,     5,       400, 300, LayerLayout, 0,     DialogTagExit}},
    {ButtonJa,      {KindButton, 1,     5,       323, 348, LayerButton, 1}},
    {ButtonNein,    {KindButton, 1,     5,       481, 348, LayerButton, 1}},
}};
// clang-format on

// The centre of button id (ButtonExit..ButtonEnter, ButtonJa, ButtonNein) as the pool is built
// from the tables, where a press reaches that button once it has been drawn; (0, 0) for any other
// id.
constexpr TScreenPoint ButtonCentre(int id) {
  if (id >= ButtonExit && id <= ButtonEnter) return {FixedObjects[id].X, FixedObjects[id].Y};
  for (const TDialogObject& object : DialogObjects) {
    if (object.Id == id && object.Init.Kind == KindButton) return {object.Init.X, object.Init.Y};
  }
  return {};
}

// Called by the object update in every frame in which a mouse button is held over button id:
// the left button's action first, then the right button's (only SOUND and LICHT have one).
// Ids that name no button do nothing.
void ButtonAction(int id);
// EXIT: opens the exit dialog on any screen but the winner entry. Also the Exit request (the
// desktop's Esc key).
void ExitAction();
// Fills the dialog's box and its JA and NEIN buttons; the caller sets DialogOpen.
void OpenDialog();
// While the dialog is open: clears DialogOpen and frees the box, JA and NEIN. Otherwise nothing.
void CloseDialog();

// The control panel: button captions, the game-type menu, the winners board, the dialog's texts
// and the title, queued every tick on every screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/globals.h"
#include "engine/text1252.h"

// The credit lines of the bottom bar, in the small font.
inline constexpr std::string_view CreditLine1 = "FREEWARE";
inline constexpr std::string_view CreditLine2 = "NUR MIT DER MAUS!";

// Called by the frame routine once per frame on every screen, after the screen's routine and
// before the object update. Queues the panel's texts and a notice; while no game runs (or the game
// has ended) a click on a menu entry selects that game type, and a new type gets its board at once.
void DrawControlPanel();

// The middle of the game-type menu's entry for gameMode 1..8, where a click selects it; (0, 0)
// for any other.
TScreenPoint MenuEntryCentre(int gameMode);

// The menu's text of gameMode 1..8 in the chosen language (Windows-1252, with the menu's leading
// dash); empty for any other.
std::string_view GameTypeName(int gameMode);

// The browser's pointer events (mouse, pen, touch) turned into the game's input events:
// positions mapped through the letterbox exactly as on the desktop and the three buttons named.
// The web app calls it for every pointer event and hands the result through the game's door.
#pragma once

#include "platform/input_event.h"

enum class TPointerKind { Move, Press, Release };

// A pointer event as the page sees it: a position in CSS pixels of the window, the DOM's button
// number (0 left, 1 middle, 2 right) and the window's size in CSS pixels.
struct TBrowserPointer {
  TPointerKind Kind = TPointerKind::Move;
  int X = 0;
  int Y = 0;
  int Button = 0;
  bool Ctrl = false;
  int WindowWidth = 0;
  int WindowHeight = 0;
};

class PointerInput {
 public:
  // The input event in game pixels. False for events the game does not see: presses and
  // releases of buttons other than the three it knows (back, forward, pen eraser).
  bool Translate(const TBrowserPointer& pointer, TInputEvent& event) const;
};

// The browser's pointer events (mouse, pen, touch) turned into the game's mouse events: positions
// mapped through the letterbox exactly as on the desktop, the three buttons named, and the click
// that follows a left release. The web app calls it for every pointer event and hands the result
// to the form.
#pragma once

#include "engine/shell/form.h"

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

// A mouse event for the form's handlers, in game pixels.
struct TGameMouse {
  TPointerKind Kind = TPointerKind::Move;
  TMouseButton Button = TMouseButton::Left;
  bool Ctrl = false;
  int X = 0;
  int Y = 0;
  bool Click = false;  // a release after which the form's click event follows
};

class PointerInput {
 public:
  // False for events the game does not see: presses and releases of buttons other than the
  // three it knows (back, forward, pen eraser).
  bool Translate(const TBrowserPointer& pointer, TGameMouse& mouse);

 private:
  // the click follows a left release only when the left press came to this page
  bool leftPressed_ = false;
};

// Pointer input as every platform hands it to the game: a move of the pointer, or a press or a
// release of one of the three mouse buttons. The platforms make these from their own events;
// the game takes them in, between ticks, through one door (DeliverInput).
#pragma once

enum class TMouseButton { Left, Right, Middle };

struct TInputEvent {
  enum class Kind { Move, Press, Release };
  Kind What = Kind::Move;
  // In picture pixels; outside the picture on the bars, and never clamped. A press or release
  // happens where the pointer is.
  int X = 0;
  int Y = 0;
  TMouseButton Button = TMouseButton::Left;  // of a press or a release
  bool Ctrl = false;                         // held with the event
};

inline constexpr TInputEvent MoveEvent(int x, int y) {
  return {TInputEvent::Kind::Move, x, y, TMouseButton::Left, false};
}

inline constexpr TInputEvent PressEvent(TMouseButton button, int x, int y, bool ctrl = false) {
  return {TInputEvent::Kind::Press, x, y, button, ctrl};
}

inline constexpr TInputEvent ReleaseEvent(TMouseButton button, int x, int y) {
  return {TInputEvent::Kind::Release, x, y, button, false};
}

// The live platforms' hold on pointer input: between ticks, every event of the browser or the
// window goes in here, and out in the same order as soon as the game may see it. A press is
// always seen by a tick: its release waits until a tick has run since the press.
#pragma once

#include <array>
#include <cstddef>

#include "platform/input_event.h"

// Fixed size, no allocation. The platform puts every event in with Push, hands every event Take
// gives it to the game's door, and calls TickSeen after every tick, then takes again. The headless
// runner does not use it: its script says exactly when presses and releases come.
class TInputQueue {
 public:
  static constexpr std::size_t Capacity = 64;

  // Adds an event after the ones waiting. A move right after a waiting move replaces it (the game
  // only ever sees where the pointer is). False when the queue is full and the event is lost;
  // Lost() counts them.
  bool Push(const TInputEvent& event);
  // The next event the game may see now, in the order they came; false when none may. Stops at a
  // release whose press no tick has seen yet, and keeps everything after it waiting too, so the
  // game sees the events in the order they happened.
  bool Take(TInputEvent& event);
  // A tick has run: every press handed out so far has been seen.
  void TickSeen();

  std::size_t Waiting() const { return count_; }
  std::size_t Lost() const { return lost_; }

 private:
  static constexpr std::size_t ButtonCount = 3;
  static std::size_t ButtonIndex(TMouseButton button) { return static_cast<std::size_t>(button); }

  std::array<TInputEvent, Capacity> events_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  std::size_t lost_ = 0;
  // a press of this button went to the game and no tick has run since
  std::array<bool, ButtonCount> pressUnseen_{};
};

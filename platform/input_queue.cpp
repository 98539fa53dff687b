// The live platforms' hold on pointer input: presses wait for a tick to see them before their
// releases go on.
#include "platform/input_queue.h"

bool TInputQueue::Push(const TInputEvent& event) {
  if (count_ > 0 && event.What == TInputEvent::Kind::Move) {
    TInputEvent& last = events_[(first_ + count_ - 1) % Capacity];
    if (last.What == TInputEvent::Kind::Move) {
      last = event;
      return true;
    }
  }
  if (count_ == Capacity) {
    ++lost_;
    return false;
  }
  events_[(first_ + count_) % Capacity] = event;
  ++count_;
  return true;
}

bool TInputQueue::Take(TInputEvent& event) {
  if (count_ == 0) return false;
  const TInputEvent& next = events_[first_];
  const std::size_t button = ButtonIndex(next.Button);
  // a release of a press that no tick has seen would take the press back unseen
  if (next.What == TInputEvent::Kind::Release && pressUnseen_[button]) return false;
  if (next.What == TInputEvent::Kind::Press) pressUnseen_[button] = true;
  event = next;
  first_ = (first_ + 1) % Capacity;
  --count_;
  return true;
}

void TInputQueue::TickSeen() {
  pressUnseen_.fill(false);
}

// The live platforms' hold on pointer input: event orders as the platform sees them, and what
// the game gets between its ticks.
#include "platform/input_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One letter per event: m move, p/r left press/release, P/R right press/release, c Ctrl + left
// press; | a tick. The platform pushes every event and hands on all it may at once, and again
// after every tick, as the web and desktop loops do.
TInputEvent EventOf(char letter, int x) {
  switch (letter) {
    case 'p': return PressEvent(TMouseButton::Left, x, 0);
    case 'r': return ReleaseEvent(TMouseButton::Left, x, 0);
    case 'P': return PressEvent(TMouseButton::Right, x, 0);
    case 'R': return ReleaseEvent(TMouseButton::Right, x, 0);
    case 'c': return PressEvent(TMouseButton::Left, x, 0, true);
    default: return MoveEvent(x, 0);
  }
}

char LetterOf(const TInputEvent& event) {
  const bool left = event.Button == TMouseButton::Left;
  switch (event.What) {
    case TInputEvent::Kind::Press: return event.Ctrl ? 'c' : (left ? 'p' : 'P');
    case TInputEvent::Kind::Release: return left ? 'r' : 'R';
    default: return 'm';
  }
}

// What the game sees: the delivered letters with the ticks between them.
std::string Play(const std::string& happened) {
  TInputQueue queue;
  std::string seen;
  const auto deliver = [&] {
    TInputEvent event;
    while (queue.Take(event)) seen += LetterOf(event);
  };
  int x = 0;
  for (const char letter : happened) {
    if (letter == '|') {
      seen += '|';
      queue.TickSeen();
    } else {
      EXPECT_TRUE(queue.Push(EventOf(letter, x++)));
    }
    deliver();
  }
  return seen;
}

TEST(InputQueue, EveryPressIsSeenByATickBeforeItsRelease) {
  struct TCase {
    const char* happened;
    const char* seen;
  };
  const TCase cases[] = {
      {"|p|r|", "|p|r|"},           // a slow click passes as it came
      {"|pr|", "|p|r"},             // a fast click: the release comes right after the tick
      {"|prm|", "|p|rm"},           // what follows a held release waits behind it, in order
      {"|prpr||", "|p|rp|r"},       // a double click between two ticks is two clicks
      {"|pPrR|", "|pP|rR"},         // both buttons, each release held for its own press
      {"|Pp|rR", "|Pp|rR"},         // presses seen by a tick release at once
      {"|cr|", "|c|r"},             // the Ctrl press that switches the sound, and its click
      {"r|m", "r|m"},               // a release without a press (pressed outside) passes
      {"|mmp|", "|mmp|"},           // while nothing waits, moves reach the game at once
      {"|prmmm|", "|p|rm"},         // moves waiting behind a release become one
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Play(c.happened), c.seen) << "events " << c.happened;
  }
}

TEST(InputQueue, WaitingMovesBecomeTheLastPosition) {
  TInputQueue queue;
  queue.Push(PressEvent(TMouseButton::Left, 1, 1));
  queue.Push(ReleaseEvent(TMouseButton::Left, 1, 1));
  for (int x = 0; x < 500; ++x) ASSERT_TRUE(queue.Push(MoveEvent(x, 7)));
  TInputEvent event;
  ASSERT_TRUE(queue.Take(event));
  EXPECT_FALSE(queue.Take(event));  // the release waits for a tick
  EXPECT_EQ(queue.Waiting(), 2u);
  queue.TickSeen();
  ASSERT_TRUE(queue.Take(event));
  EXPECT_EQ(event.What, TInputEvent::Kind::Release);
  ASSERT_TRUE(queue.Take(event));
  EXPECT_EQ(event.What, TInputEvent::Kind::Move);
  EXPECT_EQ(event.X, 499);
  EXPECT_FALSE(queue.Take(event));
}

TEST(InputQueue, AFullQueueCountsWhatItLosesAndKeepsTheRestInOrder) {
  TInputQueue queue;
  queue.Push(PressEvent(TMouseButton::Left, 0, 0));
  TInputEvent event;
  ASSERT_TRUE(queue.Take(event));
  // clicks pile up behind the held release, in a ring that has wrapped once
  for (std::size_t i = 0; i < TInputQueue::Capacity; ++i) {
    const bool press = i % 2 == 1;
    ASSERT_TRUE(queue.Push(press ? PressEvent(TMouseButton::Left, static_cast<int>(i), 0)
                                 : ReleaseEvent(TMouseButton::Left, static_cast<int>(i), 0)));
  }
  EXPECT_FALSE(queue.Push(MoveEvent(9, 9)));
  EXPECT_EQ(queue.Lost(), 1u);
  int next = 0;
  for (int tick = 0; tick < 100 && queue.Waiting() > 0; ++tick) {
    queue.TickSeen();
    while (queue.Take(event)) EXPECT_EQ(event.X, next++);
  }
  EXPECT_EQ(next, static_cast<int>(TInputQueue::Capacity));
}

}  // namespace

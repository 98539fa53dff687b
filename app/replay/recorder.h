// The recorder: an app hands it every input it gives the game and calls it after every tick; it
// notices when a game starts and ends and then holds that game's record. Runs beside the game
// in the apps and the runner; allocates only when it is created.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "app/replay/record.h"
#include "engine/shell/form.h"
#include "platform/input_event.h"

class TRecorder {
 public:
  // The events of one game; a game that would need more is closed as too long. A 10-minute game
  // of a person takes far less (docs/replay-format.md).
  static constexpr std::size_t EventCapacity = 256 * 1024;

  // A smaller buffer for tests of a game that does not fit.
  explicit TRecorder(std::size_t eventCapacity = EventCapacity);
  TRecorder(const TRecorder&) = delete;
  TRecorder& operator=(const TRecorder&) = delete;

  // What the app gives the game, noted before it reaches the form (RecordAndDeliver and the
  // others below do both).
  void NoteInput(const TInputEvent& event);
  void NoteRequest(TGameRequest request, char letter);
  void NoteForgetLeftPress();
  void NoteForgetInput();

  // After every tick of the form: a START in that tick begins a record (and closes a running one
  // as left, at the tick before); the game's end, a quit or the tick limit closes it.
  void AfterTick(const TForm1& form);
  // Closes the running game's record as left at the last tick that ran (ENDE pressed by an app,
  // a new game from outside, quit, the runner's `record`). Nothing when no game is recorded.
  void CloseAsLeft();

  // The game's tables were taken over from outside (a replay started on them): the game that
  // runs now is not recorded, and a recorded one closes as left.
  void Resync();

  // A game is being recorded.
  bool Recording() const { return recording_; }
  // The record of the last game that closed, until the next one closes.
  bool HasFinishedRecord() const { return finishedLength_ > 0; }
  std::span<const uint8_t> FinishedRecord() const {
    return {finished_.get(), finishedLength_};
  }
  const TRecordClose& FinishedClose() const { return finishedClose_; }
  // Counts the records closed so far; an app that keeps every record looks for a change.
  uint32_t FinishedCount() const { return finishedCount_; }
  // Forgets the finished record (an app took it).
  void ForgetFinishedRecord() { finishedLength_ = 0; }

 private:
  // The figures after the last tick and the length of the event stream then: a game left by a
  // new START, or one whose events overflow, closes there.
  struct TMark {
    TRecordFigures Figures;
    std::size_t Length = 0;
    uint32_t Count = 0;
    uint32_t Tick = 0;
    int32_t X = 0;
    int32_t Y = 0;
  };
  void Begin(const TForm1& form);
  void Note(const TRecordEvent& event);
  void TakeMark();
  void Close(TRecordEnd end, const TMark& mark);

  std::size_t capacity_;
  std::unique_ptr<uint8_t[]> events_;
  std::unique_ptr<uint8_t[]> finished_;
  TEventWriter writer_;
  TRecordHeader header_;
  TMark mark_;
  bool recording_ = false;
  uint32_t ticks_ = 0;
  uint32_t gamesStarted_ = 0;
  bool gamesStartedKnown_ = false;
  std::size_t finishedLength_ = 0;
  TRecordClose finishedClose_;
  uint32_t finishedCount_ = 0;
};

// An input event noted by the recorder and delivered through the game's door.
void RecordAndDeliver(TRecorder& recorder, TForm1& form, const TInputEvent& event);
// A request noted (when the form keeps it) and queued, as TForm1::Request.
bool RecordAndRequest(TRecorder& recorder, TForm1& form, TGameRequest request, char letter = 0);
// TForm1::ForgetLeftPress and ForgetInput, noted.
void RecordAndForgetLeftPress(TRecorder& recorder, TForm1& form);
void RecordAndForgetInput(TRecorder& recorder, TForm1& form);

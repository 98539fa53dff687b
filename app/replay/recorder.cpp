// The recorder: events go into a fixed buffer as they come; after each tick it looks for a START,
// the game's end or a quit, and writes the finished record into a second fixed buffer.
#include "app/replay/recorder.h"

#include "app/replay/state_hash.h"
#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/shell/input.h"

TRecorder::TRecorder(std::size_t eventCapacity)
    : capacity_(eventCapacity),
      events_(new uint8_t[eventCapacity]),
      finished_(new uint8_t[eventCapacity + RecordFrameBytes]),
      writer_({events_.get(), eventCapacity}) {}

// ---------------------------------------------------------------------------------------------
// EVENTS

void TRecorder::Note(const TRecordEvent& event) {
  if (!recording_) return;
  if (writer_.Add(event)) return;
  // the buffer is full: the game closes at the last tick whose events all fit, said so
  Close(TRecordEnd::TooLong, mark_);
}

void TRecorder::NoteInput(const TInputEvent& event) {
  TRecordEvent noted;
  noted.Tick = ticks_;
  noted.Input = event;
  Note(noted);
}

void TRecorder::NoteRequest(TGameRequest request, char letter) {
  TRecordEvent noted;
  noted.Tick = ticks_;
  noted.What = TRecordEvent::Kind::Request;
  noted.Request = request;
  noted.Letter = letter;
  Note(noted);
}

void TRecorder::NoteForgetLeftPress() {
  TRecordEvent noted;
  noted.Tick = ticks_;
  noted.What = TRecordEvent::Kind::ForgetLeftPress;
  Note(noted);
}

void TRecorder::NoteForgetInput() {
  TRecordEvent noted;
  noted.Tick = ticks_;
  noted.What = TRecordEvent::Kind::ForgetInput;
  Note(noted);
}

// ---------------------------------------------------------------------------------------------
// START AND CLOSE

void TRecorder::TakeMark() {
  mark_.Figures = {Score, Kills, StonesPlaced, ticks_, RulesStateHash()};
  mark_.Length = writer_.Length();
  mark_.Count = writer_.Count();
  mark_.Tick = writer_.LastTick();
  mark_.X = writer_.PointerX();
  mark_.Y = writer_.PointerY();
}

void TRecorder::Begin(const TForm1& form) {
  header_ = {};
  header_.GameMode = GameMode;
  header_.RandomState = RandomGeneratorState();
  header_.StartTick = TickCount - 1;  // the form has counted the tick already
  header_.SoundOn = SoundOn;
  header_.SoundLevel = SoundLevel;
  header_.LightLevel = LightLevel;
  header_.MouseX = MouseX;
  header_.MouseY = MouseY;
  header_.LeftButton = LeftButton != 0;
  header_.RightButton = RightButton != 0;
  header_.LeftPressWaiting = form.LeftPressWaiting();
  writer_.Begin(header_);
  ticks_ = 0;
  recording_ = true;
  TakeMark();
}

void TRecorder::Close(TRecordEnd end, const TMark& mark) {
  recording_ = false;
  writer_.TruncateTo(mark.Length, mark.Count, mark.Tick, mark.X, mark.Y);
  finishedClose_ = {end, mark.Figures};
  finishedLength_ = WriteRecord(header_, finishedClose_, writer_.Bytes(), writer_.Count(),
                                {finished_.get(), capacity_ + RecordFrameBytes});
  ++finishedCount_;
}

void TRecorder::AfterTick(const TForm1& form) {
  if (gamesStartedKnown_ && GamesStarted < gamesStarted_) {
    // the game's tables were reset under the recorder (a harness restarted): the game is gone
    CloseAsLeft();
    gamesStarted_ = GamesStarted;
  }
  const bool started = gamesStartedKnown_ && GamesStarted != gamesStarted_;
  gamesStarted_ = GamesStarted;
  gamesStartedKnown_ = true;
  if (recording_) {
    if (started) {
      // the old game's last tick was the one before: its figures are in the mark
      Close(TRecordEnd::Left, mark_);
    } else {
      ++ticks_;
      TakeMark();
      if (GameEnded != 0 || GameRunning == 0)
        Close(TRecordEnd::Over, mark_);
      else if (QuitRequested != 0 || form.Closed())
        Close(TRecordEnd::Left, mark_);
      else if (ticks_ >= MaxRecordTicks)
        Close(TRecordEnd::TooLong, mark_);
      return;
    }
  }
  if (started && GameRunning != 0 && GameEnded == 0 && GameMode >= 1 &&
      GameMode <= GameTypeCount && !form.Closed())
    Begin(form);
}

void TRecorder::Resync() {
  CloseAsLeft();
  gamesStarted_ = GamesStarted;
  gamesStartedKnown_ = true;
}

void TRecorder::CloseAsLeft() {
  if (recording_) Close(TRecordEnd::Left, mark_);
}

// ---------------------------------------------------------------------------------------------
// THE APPS' DOORS

void RecordAndDeliver(TRecorder& recorder, TForm1& form, const TInputEvent& event) {
  recorder.NoteInput(event);
  DeliverInput(form, event);
}

bool RecordAndRequest(TRecorder& recorder, TForm1& form, TGameRequest request, char letter) {
  if (!form.Request(request, letter)) return false;
  recorder.NoteRequest(request, letter);
  return true;
}

void RecordAndForgetLeftPress(TRecorder& recorder, TForm1& form) {
  recorder.NoteForgetLeftPress();
  form.ForgetLeftPress();
}

void RecordAndForgetInput(TRecorder& recorder, TForm1& form) {
  recorder.NoteForgetInput();
  form.ForgetInput();
}

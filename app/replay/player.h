// The replay player: puts the game into a record's start state and plays its ticks with the
// recorded input before each. The apps and the runner tick it at any speed they like.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/replay/record.h"
#include "engine/shell/form.h"

class TReplayPlayer {
 public:
  // Starts the record's game on form, which must have been created (FormCreate) and not closed;
  // ticks it through its load first when needed. The game's tables are taken over: whatever ran
  // before is gone. The record must outlive the player. False (with Problem() saying why) when
  // the start cannot be made.
  bool Start(TForm1& form, const TDecodedRecord& record);

  // Every recorded tick has run, or the form was closed.
  bool Done() const;
  // One game tick with the events due before it. Nothing once Done.
  void Tick();
  // Ticks until Done.
  void PlayToEnd();

  uint32_t TicksPlayed() const { return ticks_; }
  uint32_t TotalTicks() const { return record_ ? record_->Close.Figures.Ticks : 0; }
  // The figures the game has reached now (the hash is taken now).
  TRecordFigures Figures() const;
  const std::string& Problem() const { return problem_; }

  // Runs one tick of the form; by default the form's timer handler. A harness sets its own, so
  // its per-tick work (sounds forgotten, traces) happens for the replay's ticks as well.
  std::function<void()> TickForm;

 private:
  void RunTick();

  TForm1* form_ = nullptr;
  const TDecodedRecord* record_ = nullptr;
  TEventReader reader_{{}, 0, {}};
  uint32_t ticks_ = 0;
  std::string problem_;
};

// The replay player: the record's START is pressed for real on a loaded game, the state the
// record holds is put back over the result, then every tick gets its recorded input.
#include "app/replay/player.h"

#include "app/replay/state_hash.h"
#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/shell/input.h"
#include "engine/ui/buttons.h"
#include "engine/world/pool.h"

bool TReplayPlayer::Start(TForm1& form, const TDecodedRecord& record) {
  form_ = &form;
  record_ = &record;
  ticks_ = 0;
  problem_.clear();
  const TRecordHeader& h = record.Header;
  reader_ = TEventReader(record.Events, record.EventCount, h);
  while (TickCount <= LoadTick && !form.Closed()) RunTick();
  if (form.Closed() || !IsLive(ButtonStart)) {
    problem_ = "the game cannot start";
    return false;
  }

  // START pressed on the recorded game type builds the board as the recorded START did
  form.ForgetInput();
  GameMode = h.GameMode;
  RightButton = 0;
  const uint32_t startsBefore = GamesStarted;
  DeliverInput(form, MoveEvent(Pool.X[ButtonStart], Pool.Y[ButtonStart]));
  DeliverInput(form, PressEvent(TMouseButton::Left, Pool.X[ButtonStart], Pool.Y[ButtonStart]));
  RunTick();
  if (GamesStarted == startsBefore || GameRunning == 0) {
    problem_ = "START did not start a game";
    return false;
  }

  // and the state that START tick left in the recorded game
  SetRandomGeneratorState(h.RandomState);
  TickCount = h.StartTick + 1;
  SoundOn = h.SoundOn;
  SoundLevel = h.SoundLevel;
  LightLevel = h.LightLevel;
  MouseX = h.MouseX;
  MouseY = h.MouseY;
  LeftButton = h.LeftButton ? 1 : 0;
  RightButton = h.RightButton ? 1 : 0;
  Clicked = 0;
  if (!h.LeftPressWaiting) form.ForgetLeftPress();
  return true;
}

void TReplayPlayer::RunTick() {
  if (TickForm)
    TickForm();
  else
    form_->DXTimer1Timer(0);
}

bool TReplayPlayer::Done() const {
  return record_ == nullptr || form_->Closed() || ticks_ >= record_->Close.Figures.Ticks;
}

void TReplayPlayer::Tick() {
  if (Done()) return;
  uint32_t due = 0;
  TRecordEvent event;
  while (reader_.PeekTick(due) && due == ticks_ && reader_.Next(event)) {
    switch (event.What) {
      case TRecordEvent::Kind::Input:
        DeliverInput(*form_, event.Input);
        break;
      case TRecordEvent::Kind::Request:
        form_->Request(event.Request, event.Letter);
        break;
      case TRecordEvent::Kind::ForgetLeftPress:
        form_->ForgetLeftPress();
        break;
      case TRecordEvent::Kind::ForgetInput:
        form_->ForgetInput();
        break;
    }
  }
  RunTick();
  ++ticks_;
}

void TReplayPlayer::PlayToEnd() {
  while (!Done()) Tick();
}

TRecordFigures TReplayPlayer::Figures() const {
  return {Score, Kills, StonesPlaced, ticks_, RulesStateHash()};
}

// The game on the desktop: every tick of the frame timer and every input event between ticks,
// from the form's creation to its closing.
#include "app/desktop_game.h"

#include <cstdio>
#include <exception>

#include "engine/globals.h"
#include "engine/shell/drawing.h"
#include "engine/ui/buttons.h"
#include "engine/ui/text.h"
#include "engine/ui/winner_entry.h"
#include "platform/desktop/start_trace.h"
#include "platform/tick_clock.h"

namespace {

TMouseButton ButtonOf(const TInputEvent& event) {
  switch (event.Button) {
    case TPointerButton::Right:
      return TMouseButton::Right;
    case TPointerButton::Middle:
      return TMouseButton::Middle;
    case TPointerButton::Left:
    default:
      return TMouseButton::Left;
  }
}

// Text centred on the picture; a text's characters start one advance to the right of its x.
void QueueCentred(int y, int font, std::string_view text) {
  const int advance = FontAdvance(font);
  const int width = static_cast<int>(text.size()) * advance;
  QueueText(DisplayWidth / 2 - width / 2 - advance, y, font, 0, text);
}

// The ticks up to the load tick, in the start-up's trace.
void TraceTick() {
  if (TickCount > LoadTick) return;
  char stage[32];
  std::snprintf(stage, sizeof stage, "tick %d", static_cast<int>(TickCount));
  TraceStart(stage);
}

}  // namespace

DesktopGame::DesktopGame(SdlPlatform& platform, bool windowed, TStorage& storage)
    : platform_(platform), form_(platform, storage), windowed_(windowed) {}

int DesktopGame::Run() {
  platform_.PrepareWaves(form_.DXWaveList1);
  TraceStart("waves handed to the sound");
  form_.FormCreate();
  try {
    RunFrameLoop();
  } catch (const std::exception& failure) {
    platform_.ReportFailure(failure.what());
    return 1;
  }
  return 0;
}

bool DesktopGame::Loaded() const {
  return TickCount > LoadTick;
}

bool DesktopGame::Ending() const {
  return form_.Closed() || platform_.Closed() || left_;
}

// Runs ticks and hands input over between them until the game ends. Waits for events without
// spinning until the next tick is due.
void DesktopGame::RunFrameLoop() {
  TickClock clock(FrameTimer::IntervalMs);
  const auto observe = [&](uint64_t now) {
    const bool running = form_.DXTimer1.Enabled() && platform_.Active() && !paused_;
    clock.Observe(now, running, form_.DXTimer1.Restarts());
  };
  while (!Ending()) {
    uint64_t now = SdlPlatform::NowMs();
    observe(now);
    if (clock.Due(now)) {
      clock.TickStarted(now);
      TraceTick();
      form_.DXTimer1Timer(0);  // missed intervals are never made up
      if (TickCount == LoadTick + 1) TraceStart("first picture shown");
      if (Ending()) return;
      now = SdlPlatform::NowMs();
      observe(now);  // a timer switched on again during the tick starts its interval now
    }
    // events waiting after a slow tick are handed over before the next one, never starved
    TInputEvent event;
    bool got = platform_.WaitEvent(event, clock.WaitMs(now));
    while (got && !Ending()) {
      Handle(event);
      got = platform_.PollEvent(event);
    }
  }
}

void DesktopGame::Handle(const TInputEvent& event) {
  using Kind = TInputEvent::Kind;
  switch (event.What) {
    case Kind::MouseMove:
      form_.DXDraw1MouseMove({event.Ctrl}, event.X, event.Y);
      break;
    case Kind::MousePress:
      // a pause swallows presses and clicks, so nothing happens behind the pause notice
      if (!paused_) form_.DXDraw1MouseDown(ButtonOf(event), {event.Ctrl}, event.X, event.Y);
      break;
    case Kind::MouseRelease:
      form_.DXDraw1MouseUp(ButtonOf(event), {event.Ctrl}, event.X, event.Y);
      break;
    case Kind::Click:
      if (!paused_) form_.DXDraw1Click();
      break;
    case Kind::KeyPress:
      HandleKey(event);
      break;
    case Kind::CloseAsked:
    case Kind::WindowGone:
      LeaveOnWindowClose();
      break;
  }
}

void DesktopGame::HandleKey(const TInputEvent& event) {
  const bool onWinnerEntry = Loaded() && Screen == ScreenWinnerEntry;
  if ((event.Key == TKey::Enter && event.Alt) || event.Key == TKey::F11) {
    if (!event.Repeat) ToggleFullScreen();
    return;
  }
  // on the winner entry P is a letter of the name; the Pause key pauses everywhere
  const bool pauseKey = event.Key == TKey::Pause ||
                        (event.Key == TKey::Letter && event.Letter == 'P' && !onWinnerEntry);
  if (pauseKey && !event.Ctrl) {
    if (!event.Repeat) SetPaused(!paused_);
    return;
  }
  if (!Loaded() || event.Ctrl || event.Alt) return;
  switch (event.Key) {
    case TKey::Escape:
      if (event.Repeat) return;
      SetPaused(false);
      ExitAction();
      break;
    case TKey::Letter:
      if (!paused_) TypeLetter(event.Letter);
      break;
    case TKey::Backspace:
      if (!paused_) EraseLetter();
      break;
    case TKey::Enter:
      // the ENTER button's action, on the winner entry only
      if (!paused_ && !event.Repeat && onWinnerEntry) ConfirmWinner();
      break;
    default:
      break;
  }
}

void DesktopGame::ToggleFullScreen() {
  windowed_ = !windowed_;
  platform_.SetFullScreen(!windowed_);
}

// The timer stands still while paused, as when the window loses the focus; the last frame is
// shown dimmed with the word PAUSE over it.
void DesktopGame::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused_) ShowPauseNotice();
}

void DesktopGame::ShowPauseNotice() {
  PictureSurface& picture = form_.DXDraw1.Surface();
  for (int y = 0; y < picture.Height(); ++y) {
    TPixel* row = picture.Row(y);
    // every channel of RGB565 halved at once
    for (int x = 0; x < picture.Width(); ++x) row[x] = static_cast<TPixel>((row[x] >> 1) & 0x7BEF);
  }
  // the next tick clears the queue and the picture again, so the game never sees this
  ResetTextQueue();
  QueueCentred(280, 3, "PAUSE");
  QueueCentred(320, 2, "WEITER MIT P");
  DrawTextQueue();
  form_.DXDraw1.Flip();
}

// The window was closed: the game is left as by its own EXIT. From the first full frame on, one
// last tick runs with QuitRequested set, so the form draws its last frame and closes as always;
// before that nothing is loaded yet and the loop simply ends.
void DesktopGame::LeaveOnWindowClose() {
  left_ = true;
  if (!Loaded()) return;
  QuitRequested = 1;
  form_.DXTimer1Timer(0);
}

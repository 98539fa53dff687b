// The game on the desktop: every tick of the frame timer and every input event between ticks,
// from the form's creation to its closing.
#include "app/desktop/desktop_game.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "engine/globals.h"
#include "engine/shell/input.h"
#include "platform/desktop/start_trace.h"
#include "platform/tick_clock.h"

namespace {

// The ticks up to the load tick, in the start-up's trace.
void TraceTick() {
  if (TickCount > LoadTick) return;
  char stage[32];
  std::snprintf(stage, sizeof stage, "tick %d", static_cast<int>(TickCount));
  TraceStart(stage);
}

// The exit dialog's keys: J, Y or Enter for JA; N, Esc or Backspace for NEIN.
std::optional<TGameRequest> DialogAnswer(const TDesktopEvent& event) {
  switch (event.Key) {
    case TKey::Enter:
      return TGameRequest::DialogYes;
    case TKey::Escape:
    case TKey::Backspace:
      return TGameRequest::DialogNo;
    case TKey::Letter:
      if (event.Letter == 'J' || event.Letter == 'Y') return TGameRequest::DialogYes;
      if (event.Letter == 'N') return TGameRequest::DialogNo;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

DesktopGame::DesktopGame(SdlPlatform& platform, bool windowed, TStorage& storage,
                         const TGameOptions& options)
    : platform_(platform), form_(platform, storage, options), windowed_(windowed) {}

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
    ShowPauseWhenLeft();
    SaveSettingsWhenChanged(now);
    if (clock.Due(now)) {
      clock.TickStarted(now);
      TraceTick();
      form_.DXTimer1Timer(0);  // missed intervals are never made up
      input_.TickSeen();
      DeliverWaitingInput();
      if (TickCount == LoadTick + 1) TraceStart("first picture shown");
      if (Ending()) return;
      now = SdlPlatform::NowMs();
      observe(now);  // a timer switched on again during the tick starts its interval now
    }
    // events waiting after a slow tick are handed over before the next one, never starved
    TDesktopEvent event;
    int wait = clock.WaitMs(now);
    // a changed setting waiting to be saved wakes the loop in time
    const int saveWait = settingsKeeper_ ? settingsKeeper_->WaitMs(now) : -1;
    if (saveWait >= 0 && (wait < 0 || saveWait < wait)) wait = saveWait;
    bool got = platform_.WaitEvent(event, wait);
    while (got && !Ending()) {
      Handle(event);
      got = platform_.PollEvent(event);
    }
  }
}

void DesktopGame::Handle(const TDesktopEvent& event) {
  using Kind = TDesktopEvent::Kind;
  switch (event.What) {
    case Kind::Pointer:
      HandlePointer(event.Pointer);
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

// A pause swallows presses and clicks, so nothing happens behind the pause notice; releases and
// moves go on, so no button stays held.
void DesktopGame::HandlePointer(const TInputEvent& event) {
  if (paused_) {
    if (event.What == TInputEvent::Kind::Press) return;
    const bool leftRelease =
        event.What == TInputEvent::Kind::Release && event.Button == TMouseButton::Left;
    if (leftRelease) form_.ForgetLeftPress();
  }
  input_.Push(event);
  DeliverWaitingInput();
}

// Everything the queue lets through now goes through the game's door, in order.
void DesktopGame::DeliverWaitingInput() {
  TInputEvent event;
  while (input_.Take(event)) DeliverInput(form_, event);
}

// The keys reach the game as requests, carried out at the start of its next tick.
void DesktopGame::HandleKey(const TDesktopEvent& event) {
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
  if (DialogOpen != 0 && !paused_) {
    if (const auto answer = DialogAnswer(event)) {
      if (!event.Repeat) form_.Request(*answer);
      return;
    }
  }
  switch (event.Key) {
    case TKey::Escape:
      if (event.Repeat) return;
      SetPaused(false);
      form_.Request(TGameRequest::Exit);
      break;
    case TKey::Letter:
      if (!paused_) form_.Request(TGameRequest::TypeLetter, event.Letter);
      break;
    case TKey::Backspace:
      if (!paused_) form_.Request(TGameRequest::EraseLetter);
      break;
    case TKey::Enter:
      // the ENTER button's action, on the winner entry only
      if (!paused_ && !event.Repeat && onWinnerEntry) form_.Request(TGameRequest::ConfirmWinner);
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
  if (paused_) form_.ShowPausePicture();
  // no tick runs while paused: a waiting release goes on at once, so no button stays held
  input_.TickSeen();
  DeliverWaitingInput();
}

// The window lost the focus or was minimised: the timer stands still, and the last frame is shown
// with the pause picture over it until the next tick draws the game again.
void DesktopGame::ShowPauseWhenLeft() {
  const bool active = platform_.Active();
  if (wasActive_ && !active && Loaded() && !paused_ && !Ending()) form_.ShowPausePicture();
  wasActive_ = active;
}

void DesktopGame::KeepSettingsIn(const TSettingsFile& file, const TSettings& saved) {
  settingsFile_ = &file;
  remembered_ = saved;
  settingsKeeper_.emplace(saved);
}

TSettings DesktopGame::CurrentSettings() const {
  TSettings settings = remembered_;
  if (Loaded()) {
    settings.SoundLevel = SoundLevel;
    settings.LightLevel = LightLevel;
    settings.SoundOn = SoundOn == 1;
    settings.GameType = GameMode;
  }
  settings.Windowed = windowed_;
  if (const auto place = platform_.WindowPlace();
      place && place->Width >= MinimumWindowWidth && place->Height >= MinimumWindowHeight) {
    settings.WindowX = place->X;
    settings.WindowY = place->Y;
    settings.WindowWidth = place->Width;
    settings.WindowHeight = place->Height;
  }
  return settings;
}

// Settings are saved when they change, once they stand still, each save replacing the file whole.
void DesktopGame::SaveSettingsWhenChanged(uint64_t now) {
  if (settingsFile_ == nullptr || !settingsKeeper_) return;
  const TSettings settings = CurrentSettings();
  if (settingsKeeper_->Due(settings, now)) SaveSettings(*settingsFile_, settings);
}

// The window was closed: the game is left as by its own EXIT. From the first full frame on, one
// last tick runs with the leave request, so the form draws its last frame and closes as always;
// before that nothing is loaded yet and the loop simply ends.
void DesktopGame::LeaveOnWindowClose() {
  left_ = true;
  if (!Loaded()) return;
  form_.Request(TGameRequest::Leave);
  form_.DXTimer1Timer(0);
}

// The game on the desktop: every tick of the frame timer and every input event between ticks,
// from the form's creation to its closing.
#include "app/desktop/desktop_game.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/globals.h"
#include "engine/rules/game.h"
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

// The scores of the winners tables as they are now.
TTableScores TableScores() {
  TTableScores table{};
  for (int type = 1; type <= TableTypes; ++type) {
    for (int place = 1; place <= TablePlaces; ++place) {
      table[static_cast<std::size_t>(type - 1)][static_cast<std::size_t>(place - 1)] =
          WinnerScores[static_cast<std::size_t>(type)][static_cast<std::size_t>(place)];
    }
  }
  return table;
}

void ReportProblems(TReplayStore& store) {
  for (const std::string& problem : store.TakeProblems()) {
    std::fprintf(stderr, "tarvolin: %s\n", problem.c_str());
  }
}

}  // namespace

DesktopGame::DesktopGame(SdlPlatform& platform, bool windowed, TStorage& storage,
                         const TGameOptions& options, TDesktopReplays replays)
    : platform_(platform),
      form_(platform, storage, options),
      windowed_(windowed),
      replays_(std::move(replays)) {
  if (replays_.Watched == nullptr) recorder_ = std::make_unique<TRecorder>();
}

int DesktopGame::Run() {
  platform_.PrepareWaves(form_.DXWaveList1);
  TraceStart("waves handed to the sound");
  form_.FormCreate();
  try {
    if (replays_.Watched != nullptr && !StartWatched()) {
      platform_.ReportFailure(player_.Problem().c_str());
      return 1;
    }
    if (replays_.ToEnd) {
      for (int i = 0; i < 3; ++i) controls_.Key(TWatchKey::Faster);
    }
    RunFrameLoop();
  } catch (const std::exception& failure) {
    platform_.ReportFailure(failure.what());
    return 1;
  }
  return status_;
}

bool DesktopGame::Loaded() const {
  return TickCount > LoadTick;
}

bool DesktopGame::Ending() const {
  return form_.Closed() || platform_.Closed() || left_ || controls_.Leaving();
}

// Runs ticks and hands input over between them until the game ends. Waits for events without
// spinning until the next tick is due.
void DesktopGame::RunFrameLoop() {
  TickClock clock(FrameTimer::IntervalMs);
  const auto observe = [&](uint64_t now) {
    // a replay checked to its end plays on without the focus (SDL's dummy driver gives none)
    const bool active = platform_.Active() || replays_.ToEnd;
    const bool running = form_.DXTimer1.Enabled() && active && !paused_;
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
      if (replays_.Watched != nullptr) {
        PlayWatchedFrame();
      } else {
        form_.DXTimer1Timer(0);  // missed intervals are never made up
        AfterTick();
        input_.TickSeen();
        DeliverWaitingInput();
      }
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
    if (watcher_ != 0 && waitpid(watcher_, nullptr, WNOHANG) != 0) watcher_ = 0;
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
// While a replay is watched no live input reaches the game.
void DesktopGame::HandlePointer(const TInputEvent& event) {
  if (replays_.Watched != nullptr) return;
  if (paused_) {
    if (event.What == TInputEvent::Kind::Press) return;
    const bool leftRelease =
        event.What == TInputEvent::Kind::Release && event.Button == TMouseButton::Left;
    if (leftRelease) RecordAndForgetLeftPress(*recorder_, form_);
  }
  input_.Push(event);
  DeliverWaitingInput();
}

// Everything the queue lets through now goes through the game's door, in order, noted by
// the recorder.
void DesktopGame::DeliverWaitingInput() {
  TInputEvent event;
  while (input_.Take(event)) RecordAndDeliver(*recorder_, form_, event);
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
  if (replays_.Watched != nullptr) {
    HandleWatchKey(event);
    return;
  }
  if (pauseKey && !event.Ctrl) {
    if (!event.Repeat) SetPaused(!paused_);
    return;
  }
  if (!Loaded() || event.Ctrl || event.Alt) return;
  if (DialogOpen != 0 && !paused_) {
    if (const auto answer = DialogAnswer(event)) {
      if (!event.Repeat) Request(*answer);
      return;
    }
  }
  switch (event.Key) {
    case TKey::Escape:
      if (event.Repeat) return;
      SetPaused(false);
      Request(TGameRequest::Exit);
      break;
    case TKey::Letter:
      if (!paused_) Request(TGameRequest::TypeLetter, event.Letter);
      break;
    case TKey::Backspace:
      if (!paused_) Request(TGameRequest::EraseLetter);
      break;
    case TKey::Enter:
      // the ENTER button's action, on the winner entry only
      if (!paused_ && !event.Repeat && onWinnerEntry) Request(TGameRequest::ConfirmWinner);
      break;
    case TKey::Digit:
      if (!paused_ && !event.Repeat) WatchFromBoard(event.Letter);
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
  if (!Loaded() || replays_.Watched != nullptr) return;
  Request(TGameRequest::Leave);
  form_.DXTimer1Timer(0);
  AfterTick();
}

// ---------------------------------------------------------------------------------------------
// LIVE PLAY: EVERY GAME RECORDED

void DesktopGame::Request(TGameRequest request, char letter) {
  RecordAndRequest(*recorder_, form_, request, letter);
}

// A game that ended (or was left) in this tick is kept at once: the record of the last game can
// be watched right away. The winner entry puts a winner's score into the table only in the
// next tick, so the table is still the one the game played against.
void DesktopGame::AfterTick() {
  recorder_->AfterTick(form_);
  if (recorder_->FinishedCount() == recordsKept_) return;
  recordsKept_ = recorder_->FinishedCount();
  if (replays_.Store == nullptr || !recorder_->HasFinishedRecord()) return;
  const std::string kept =
      replays_.Store->Keep(recorder_->FinishedRecord(), GameMode,
                           recorder_->FinishedClose().Figures.Score, TableScores(),
                           std::time(nullptr));
  ReportProblems(*replays_.Store);
  // the record goes to the leaderboard from the outbox: here it is only written, the sender's
  // thread does the sending
  if (!kept.empty() && replays_.Outbox != nullptr) {
    std::string problem;
    const std::string name = std::filesystem::path(kept).filename().string();
    if (replays_.Outbox->Queue(name, recorder_->FinishedRecord(), problem)) {
      if (replays_.Sender != nullptr) replays_.Sender->Wake();
    } else {
      std::fprintf(stderr, "tarvolin: %s\n", problem.c_str());
    }
  }
  recorder_->ForgetFinishedRecord();
}

// 0 watches the last game played, 1..5 the replay of that place on the winners board shown,
// while no game runs. The replay plays in a window of its own (this program started again with
// --replay), so the game here stays as it is; it pauses meanwhile.
void DesktopGame::WatchFromBoard(char digit) {
  const bool noGame = GameRunning == 0 || GameEnded != 0;
  if (replays_.Store == nullptr || !noGame || digit < '0' || digit > '0' + TablePlaces) return;
  if (watcher_ != 0) return;  // one replay at a time
  const std::string path = digit == '0'
                               ? replays_.Store->Latest()
                               : replays_.Store->ReplayOf(GameMode, digit - '0', TableScores());
  ReportProblems(*replays_.Store);
  if (path.empty()) {
    std::fprintf(stderr, "tarvolin: no replay to watch for %c\n", digit);
    return;
  }
  const std::string executable = replays_.Executable;
  const char* mode = windowed_ ? "--windowed" : "--fullscreen";
  const char* const arguments[] = {executable.c_str(), "--replay", path.c_str(), mode, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, executable.c_str(), nullptr, nullptr,
                  const_cast<char* const*>(arguments), environ) != 0) {
    std::fprintf(stderr, "tarvolin: %s could not be started to watch %s\n", executable.c_str(),
                 path.c_str());
    return;
  }
  watcher_ = child;
  SetPaused(true);
}

// ---------------------------------------------------------------------------------------------
// WATCHING A REPLAY

// From the form's first tick: the player runs the load, presses the record's START and puts
// back the state the record began in. Home starts all over, the game's tables reset first.
bool DesktopGame::StartWatched() {
  const bool started = player_.Start(form_, *replays_.Watched);
  ShowWatchCaption();
  return started;
}

void DesktopGame::PlayWatchedFrame() {
  if (controls_.TakeRestart()) {
    ResetAllState();
    if (!StartWatched()) throw std::runtime_error(player_.Problem());
  }
  const int ticks = controls_.TicksThisFrame();
  for (int i = 0; i < ticks; ++i) {
    if (player_.Done()) break;
    player_.Tick();
  }
  if (player_.Done() && !controls_.AtEnd()) {
    controls_.Ended();
    ShowWatchCaption();
    if (replays_.ToEnd) PrintFiguresAndLeave();
  }
}

// The figures the watched game reached against those its record claims, as the runner's
// --verify prints them.
void DesktopGame::PrintFiguresAndLeave() {
  const TDecodedRecord& record = *replays_.Watched;
  TVerifyResult result;
  result.GameMode = record.Header.GameMode;
  result.Replayed = player_.Figures();
  result.Claimed = record.Close.Figures;
  result.End = record.Close.End;
  const bool match = result.Replayed == result.Claimed;
  result.Result = match ? TVerifyResult::Outcome::Match : TVerifyResult::Outcome::Mismatch;
  if (!match) result.Reason = "the figures reached differ from those recorded";
  std::printf("%s\n", VerifyJson(result, replays_.Name).c_str());
  std::fflush(stdout);
  status_ = VerifyExitStatus(result);
  controls_.Key(TWatchKey::Leave);
}

void DesktopGame::HandleWatchKey(const TDesktopEvent& event) {
  TWatchKey key = TWatchKey::Pause;
  switch (event.Key) {
    case TKey::Space:
    case TKey::Pause:
      key = TWatchKey::Pause;
      break;
    case TKey::Letter:
      if (event.Letter != 'P') return;
      key = TWatchKey::Pause;
      break;
    case TKey::Right:
      key = TWatchKey::Step;
      break;
    case TKey::Plus:
      key = TWatchKey::Faster;
      break;
    case TKey::Minus:
      key = TWatchKey::Slower;
      break;
    case TKey::Home:
      key = TWatchKey::Restart;
      break;
    case TKey::Escape:
      key = TWatchKey::Leave;
      break;
    default:
      return;
  }
  // a held right arrow steps on; a held space does not flicker the pause
  if (event.Repeat && key != TWatchKey::Step) return;
  controls_.Key(key);
  ShowWatchCaption();
}

void DesktopGame::ShowWatchCaption() {
  const std::string title = "TARVOLIN replay " + controls_.Caption();
  platform_.SetTitle(title.c_str());
}

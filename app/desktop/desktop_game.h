// The game on the desktop: the form on the SDL platform, and what the desktop adds to the game:
// pause, the keys and switching between a window and the full screen. Runs the frame timer and
// passes the platform's input events through the game's door and its keys as requests to the
// form until the game ends.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/desktop/desktop_options.h"
#include "app/desktop/replay_outbox.h"
#include "app/desktop/replay_sender.h"
#include "app/desktop/replay_store.h"
#include "app/desktop/watch_controls.h"
#include "app/replay/player.h"
#include "app/replay/recorder.h"
#include "app/replay/verify.h"
#include "engine/shell/form.h"
#include "platform/desktop/sdl_platform.h"
#include "platform/input_queue.h"

// What the desktop does with records: keeps the record of every game played (live play), or
// plays one record in the window (watching).
struct TDesktopReplays {
  TReplayStore* Store = nullptr;             // where the records of the games played are kept
  const TDecodedRecord* Watched = nullptr;   // the record watched; none in live play
  std::string Executable;                    // this program, started again to watch a replay
  std::string Name;  // the watched file, as the player named it
  bool ToEnd = false;  // the watched replay plays at 8x; at its end the figures are printed
  // with a leaderboard server set: every kept record is queued here and the sender woken
  const TReplayOutbox* Outbox = nullptr;
  TReplaySender* Sender = nullptr;
};

class DesktopGame {
 public:
  // The winners are kept in storage, which outlives the game; the options say how the game
  // starts (the settings kept from the last run).
  DesktopGame(SdlPlatform& platform, bool windowed, TStorage& storage, const TGameOptions& options,
              TDesktopReplays replays = {});

  // 0 when the game was left, 1 when it could not start (a missing or broken bitmap: the player
  // is told which). A replay watched to its end: 0 when it reached the figures it claims, 3
  // when not.
  int Run();
  // The load tick has run: the game's settings hold real values.
  bool Loaded() const;
  bool Windowed() const { return windowed_; }
  // From now on the settings are saved in file whenever they change; saved is what it holds.
  void KeepSettingsIn(const TSettingsFile& file, const TSettings& saved);
  // The settings as they are now: the game's levels, sound switch and board, the window mode and
  // the window's place, or what was remembered of it.
  TSettings CurrentSettings() const;

 private:
  bool Ending() const;
  void RunFrameLoop();

  void Handle(const TDesktopEvent& event);
  void HandlePointer(const TInputEvent& event);
  void DeliverWaitingInput();
  void HandleKey(const TDesktopEvent& event);
  void ToggleFullScreen();
  void SetPaused(bool paused);
  void ShowPauseWhenLeft();
  void SaveSettingsWhenChanged(uint64_t now);
  void LeaveOnWindowClose();

  // Live play: the recorder sees every input and every tick, and a finished game is kept.
  void Request(TGameRequest request, char letter = 0);
  void AfterTick();
  void WatchFromBoard(char digit);
  // Watching: the controls' ticks of one frame, and the controls' keys.
  void PlayWatchedFrame();
  void HandleWatchKey(const TDesktopEvent& event);
  bool StartWatched();
  void ShowWatchCaption();
  void PrintFiguresAndLeave();

  SdlPlatform& platform_;
  TForm1 form_;
  TInputQueue input_;  // a fast click is seen by a tick before its release
  bool windowed_;
  bool paused_ = false;
  bool left_ = false;
  bool wasActive_ = false;  // the window had the focus when last looked at
  const TSettingsFile* settingsFile_ = nullptr;
  std::optional<TSettingsKeeper> settingsKeeper_;
  TSettings remembered_;  // what the settings file held at start

  TDesktopReplays replays_;
  std::unique_ptr<TRecorder> recorder_;  // live play only; its buffers are made once, here
  uint32_t recordsKept_ = 0;
  int watcher_ = 0;  // the process watching a replay from the winners board; 0 when none
  TReplayPlayer player_;
  TWatchControls controls_;
  int status_ = 0;
};

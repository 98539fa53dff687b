// The game on the desktop: the form on the SDL platform, and what the desktop adds to the game:
// pause, the keys and switching between a window and the full screen. Runs the frame timer and
// passes the platform's input events through the game's door and its keys as requests to the
// form until the game ends.
#pragma once

#include <optional>
#include <string_view>

#include "app/desktop/desktop_options.h"
#include "engine/shell/form.h"
#include "platform/desktop/sdl_platform.h"
#include "platform/input_queue.h"

class DesktopGame {
 public:
  // The winners are kept in storage, which outlives the game; the options say how the game
  // starts (the settings kept from the last run).
  DesktopGame(SdlPlatform& platform, bool windowed, TStorage& storage, const TGameOptions& options);

  // 0 when the game was left, 1 when it could not start (a missing or broken bitmap: the player
  // is told which).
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
};

// tarvolin: the game on the desktop. Reads the command line and the remembered settings, opens the
// display and the speakers, then runs the frame timer and hands the player's input to the form
// until the game is left or the window is closed.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/desktop_options.h"
#include "engine/globals.h"
#include "engine/shell/assets.h"
#include "engine/shell/drawing.h"
#include "engine/shell/form.h"
#include "engine/ui/buttons.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"
#include "engine/ui/winner_entry.h"
#include "engine/ui/winners_file.h"
#include "platform/desktop/sdl_platform.h"
#include "platform/stb.h"
#include "platform/tick_clock.h"

#ifndef TARVOLIN_VERSION
#define TARVOLIN_VERSION "unknown"
#endif

namespace {

// The settings of the last run, put back by the load tick.
TSettings Remembered;

void PutBackSettings() {
  SoundLevel = Remembered.SoundLevel;
  LightLevel = Remembered.LightLevel;
  SoundOn = Remembered.SoundOn ? 1 : 0;
  GameMode = Remembered.GameType;
}

// The running executable's own path, so the art beside it is found from any working directory.
std::string ExecutablePath(const char* argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return argv0 != nullptr ? argv0 : "";
}

// The desktop game: the form and its platform, and what the desktop adds to the game: pause,
// the keys and switching between window and full screen.
class DesktopGame {
 public:
  DesktopGame(SdlPlatform& platform, bool windowed)
      : platform_(platform), form_(platform), windowed_(windowed) {}

  // 0 when the game was left, 1 when it could not start (a missing or broken bitmap: the player
  // is told which).
  int Run() {
    platform_.PrepareWaves(form_.DXWaveList1);
    form_.FormCreate();
    try {
      RunFrameLoop();
    } catch (const std::exception& failure) {
      platform_.ReportFailure(failure.what());
      return 1;
    }
    return 0;
  }

  bool Loaded() const { return TickCount > LoadTick; }
  bool Windowed() const { return windowed_; }

 private:
  bool Ending() const { return form_.Closed() || platform_.Closed() || left_; }

  // Runs ticks and hands input over between them until the game ends. Waits for events without
  // spinning until the next tick is due.
  void RunFrameLoop() {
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
        form_.DXTimer1Timer(0);  // missed intervals are never made up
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

  void Handle(const TInputEvent& event) {
    using Kind = TInputEvent::Kind;
    switch (event.What) {
      case Kind::MouseMove:
        form_.DXDraw1MouseMove({event.Ctrl}, event.X, event.Y);
        break;
      case Kind::MousePress:
        // a pause swallows presses, so nothing happens behind the pause notice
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

  static TMouseButton ButtonOf(const TInputEvent& event) {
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

  void HandleKey(const TInputEvent& event) {
    const bool onWinnerEntry = Loaded() && Screen == ScreenWinnerEntry;
    if ((event.Key == TKey::Enter && event.Alt) || event.Key == TKey::F11) {
      if (!event.Repeat) ToggleFullScreen();
      return;
    }
    if (event.Key == TKey::Pause ||
        (event.Key == TKey::Letter && event.Letter == 'P' && !onWinnerEntry && !event.Ctrl)) {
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

  void ToggleFullScreen() {
    windowed_ = !windowed_;
    platform_.SetFullScreen(!windowed_);
  }

  // The timer stands still while paused, as when the window loses the focus; the last frame is
  // shown dimmed with the word PAUSE over it.
  void SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused_) ShowPauseNotice();
  }

  void ShowPauseNotice() {
    PictureSurface& picture = form_.DXDraw1.Surface();
    for (int y = 0; y < picture.Height(); ++y) {
      TPixel* row = picture.Row(y);
      // every channel of RGB565 halved at once
      for (int x = 0; x < picture.Width(); ++x)
        row[x] = static_cast<TPixel>((row[x] >> 1) & 0x7BEF);
    }
    // the next tick clears the queue and the picture again, so the game never sees this
    ResetTextQueue();
    QueueCentred(280, 3, "PAUSE");
    QueueCentred(320, 2, "WEITER MIT P");
    DrawTextQueue();
    form_.DXDraw1.Flip();
  }

  // Text centred on the picture; a text's characters start one advance to the right of its x.
  static void QueueCentred(int y, int font, std::string_view text) {
    const int advance = FontAdvance(font);
    const int width = static_cast<int>(text.size()) * advance;
    QueueText(DisplayWidth / 2 - width / 2 - advance, y, font, 0, text);
  }

  // The window was closed: the game is left as by its own EXIT. From the first full frame on, one
  // last tick runs with QuitRequested set, so the form draws its last frame and closes as always;
  // before that nothing is loaded yet and the loop simply ends.
  void LeaveOnWindowClose() {
    left_ = true;
    if (!Loaded()) return;
    QuitRequested = 1;
    form_.DXTimer1Timer(0);
  }

  SdlPlatform& platform_;
  TForm1 form_;
  bool windowed_;
  bool paused_ = false;
  bool left_ = false;
};

// The icon artgen drew, beside the art (the build) or in the icon theme next to it (installed).
void SetWindowIcon(SdlPlatform& platform) {
  namespace fs = std::filesystem;
  const fs::path art = FindArtDirectory();
  const fs::path icon = "icons/hicolor/64x64/apps/tarvolin.png";
  for (const fs::path& path : {art / icon, art / ".." / icon}) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* rgba = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (rgba == nullptr) continue;
    platform.SetIcon(width, height, rgba);
    stbi_image_free(rgba);
    return;
  }
}

// The winners file: chosen once, before the load tick reads it.
void ChooseWinnersFile(const TCommandLine& line, const TEnvironment& env) {
  std::error_code error;
  const bool inWorkingDir = std::filesystem::exists(WinnersFileName, error);
  const std::string path = WinnersPath(env, line.DataDir, inWorkingDir);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  SetWinnersFilePath(path);
}

}  // namespace

int main(int argc, char** argv) {
  const TCommandLine line = ParseCommandLine(argc, argv);
  if (!line.Error.empty()) {
    std::fprintf(stderr, "tarvolin: %s\nTry 'tarvolin --help'.\n", line.Error.c_str());
    return 2;
  }
  if (line.Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.Version) {
    std::printf("tarvolin %s\n", TARVOLIN_VERSION);
    return 0;
  }
  SetExecutablePath(ExecutablePath(argv[0]));
  const TEnvironment env = ReadEnvironment();
  const std::string settingsPath = SettingsPath(env);
  if (!settingsPath.empty()) Remembered = LoadSettings(settingsPath);
  const bool windowed = line.Windowed.value_or(Remembered.Windowed);
  ChooseWinnersFile(line, env);
  AfterFirstTimeInit = PutBackSettings;
  SoundOffShown = true;
  try {
    SdlPlatform platform(windowed);
    SetWindowIcon(platform);
    DesktopGame game(platform, windowed);
    const int result = game.Run();
    if (game.Loaded() && !settingsPath.empty()) {
      SaveSettings(settingsPath, {SoundLevel, LightLevel, SoundOn == 1, GameMode, game.Windowed()});
    }
    if (platform.WindowGone()) std::_Exit(result);
    return result;
  } catch (const DisplayError& failure) {
    std::fprintf(stderr, "tarvolin: %s\n", failure.what());
    return 1;
  }
}

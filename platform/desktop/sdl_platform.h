// The desktop platform: the display, the speakers, the mouse and the keyboard, on SDL2. The main
// program creates it once and asks it for desktop events (the pointer's as plain input events)
// and the time; it knows nothing of the game.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock_seed.h"
#include "platform/components.h"
#include "platform/desktop/sdl_display.h"
#include "platform/desktop/sdl_sound.h"
#include "platform/input_event.h"

union SDL_Event;

// SDL itself, started before the display and the sound and shut down after them.
class SdlLibrary {
 public:
  SdlLibrary();
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

// The keys the desktop game reacts to; every other key arrives as Other.
enum class TKey { Other, Letter, Backspace, Enter, Escape, Pause, F11,
                  Digit, Space, Right, Plus, Minus, Home };  // the keys of a watched replay

// One event of the desktop: the pointer's, a key's or the window's.
struct TDesktopEvent {
  enum class Kind {
    Pointer,   // a move, press or release of the pointer, in Pointer
    KeyPress,  // a key went down (repeats while held)
    CloseAsked,
    WindowGone,  // the window was destroyed from outside
  };
  Kind What = Kind::Pointer;
  TInputEvent Pointer;  // positions in picture pixels (outside the picture on the bars)
  TKey Key = TKey::Other;
  char Letter = 0;      // 'A'..'Z' for TKey::Letter, '0'..'9' for TKey::Digit
  bool Ctrl = false;    // held with a key press
  bool Alt = false;     // held with a key press
  bool Repeat = false;  // a key held down repeats
};

class SdlPlatform : public PlatformBackend {
 public:
  // Starts SDL; OpenDisplay opens the display. The form may be created on this platform while
  // another thread opens the display: nothing of the form reaches the platform before the first
  // tick.
  SdlPlatform() = default;
  // Opens the display, full screen or windowed; throws DisplayError when there is none. Called
  // once, before anything else of the platform but PrepareWaves is used.
  // A window is put at the remembered place when one is given.
  void OpenDisplay(bool windowed, std::optional<TWindowPlace> place = std::nullopt);

  // Nothing is drawn into a window destroyed from outside: the renderer may crash on it.
  void Present(const PictureSurface& backBuffer) override {
    if (display_) display_->Show(backBuffer);
  }
  void PlayWave(const TWave& wave, int volume, int pan) override { sound_.Play(wave, volume, pan); }
  // Gives the desktop back at once; the main loop ends after the current tick.
  void Close() override;
  uint64_t ClockSeed() override { return SystemClockSeed(); }

  // Converts the waves for the sound device; once, before the first tick.
  void PrepareWaves(WaveList& waves) { sound_.Prepare(waves); }
  // The sound device is open and plays what the game plays; until then the game is silent.
  bool SoundReady() const { return sound_.Ready(); }
  // Waits up to timeoutMs (-1: until something happens) for the first event. False when none
  // came.
  bool WaitEvent(TDesktopEvent& event, int timeoutMs);
  // The next event already waiting; false when there is none.
  bool PollEvent(TDesktopEvent& event);
  // The window has the focus and is not minimised: the frame timer may tick.
  bool Active() const { return display_ && display_->Active(); }
  bool Closed() const { return closed_; }
  // The window was destroyed from outside. SDL's shutdown would then stumble over it and have
  // Xlib end the program with an error, so the program ends without shutting SDL down.
  bool WindowGone() const { return goneReported_; }
  // The window was destroyed from outside (PollEvent finds it out on X11 and reports WindowGone):
  // from now on nothing of the platform touches it.
  void WindowDestroyed();
  // The game's window, for what a test asks SDL of it; null before the display opens.
  SDL_Window* Window() const { return display_ ? display_->Window() : nullptr; }
  void SetFullScreen(bool fullScreen) {
    if (display_) display_->SetFullScreen(fullScreen);
  }
  bool FullScreen() const { return display_ && display_->FullScreen(); }
  std::optional<TWindowPlace> WindowPlace() const {
    return display_ ? display_->WindowPlace() : std::nullopt;
  }
  // The window's title (a watched replay shows its speed there).
  void SetTitle(const char* title);
  void SetIcon(int width, int height, const unsigned char* rgba) {
    if (display_) display_->SetIcon(width, height, rgba);
  }
  // Milliseconds since SDL started.
  static uint64_t NowMs();
  // Tells the player why the game cannot go on: on stderr and in a message box.
  void ReportFailure(const char* message);

 private:
  // Turns an SDL event into a desktop event; false for events the game has no use for (those
  // the platform handles itself, like an uncovered window, are handled here).
  bool Translate(const SDL_Event& sdl, TDesktopEvent& event);
  bool TranslateButton(const SDL_Event& sdl, TDesktopEvent& event);
  bool TranslateKey(const SDL_Event& sdl, TDesktopEvent& event);

  SdlLibrary library_;
  std::optional<SdlDisplay> display_;
  SdlSound sound_;
  bool closed_ = false;
  bool goneReported_ = false;
};

// The desktop platform: SDL start and shutdown, and SDL's events turned into desktop events, the
// pointer's into plain input events.
#include "platform/desktop/sdl_platform.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

#include "platform/desktop/sdl_x11.h"

namespace {

// Only the three buttons the game knows are delivered; side buttons are not.
bool PointerButton(Uint8 sdlButton, TMouseButton& button) {
  // Returns false for any other button and leaves button as it was; TranslateButton then drops the
  // event, so side buttons reach the game as nothing at all.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      button = TMouseButton::Left;
      return true;
    case SDL_BUTTON_RIGHT:
      button = TMouseButton::Right;
      return true;
    case SDL_BUTTON_MIDDLE:
      button = TMouseButton::Middle;
      return true;
    default:
      return false;
  }
}

// SDL's keycodes for a to z and 0 to 9 are consecutive character values, so a range test classes
// them, and TranslateKey later recovers the character from the offset.
TKey KeyOf(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return TKey::Letter;
  if (code >= SDLK_0 && code <= SDLK_9) return TKey::Digit;
  switch (code) {
    case SDLK_SPACE:
      return TKey::Space;
    case SDLK_RIGHT:
      return TKey::Right;
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
    case SDLK_EQUALS:  // + without Shift on many keyboards
      return TKey::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return TKey::Minus;
    case SDLK_HOME:
      return TKey::Home;
    case SDLK_BACKSPACE:
      return TKey::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return TKey::Enter;
    case SDLK_ESCAPE:
      return TKey::Escape;
    case SDLK_PAUSE:
      return TKey::Pause;
    case SDLK_F11:
      return TKey::F11;
    default:
      return TKey::Other;
  }
}

}  // namespace

SdlLibrary::SdlLibrary() {
  // With SDL_MAIN_HANDLED defined, SDL does not supply its own entry point, so it is told here
  // that main has run; SDL_Init(0) starts no subsystem, and the display opens video itself.
  SDL_SetMainReady();
  SDL_Init(0);
}

SdlLibrary::~SdlLibrary() {
  SDL_Quit();
}

void SdlPlatform::OpenDisplay(bool windowed, std::optional<TWindowPlace> place) {
  // If the display constructor throws DisplayError, display_ stays empty and the exception leaves
  // this method before the window is watched.
  display_.emplace(DisplayWidth, DisplayHeight, windowed, place);
  WatchX11Window(display_->Window());
}

void SdlPlatform::Close() {
  // The display is only hidden and taken out of full screen here, not destroyed, so a later
  // ReportFailure can still show its message box.
  closed_ = true;
  if (display_) display_->LeaveFullScreen();
}

void SdlPlatform::WindowDestroyed() {
  // goneReported_ makes the window's loss reported once: both PollEvent and Translate check it
  // before asking X11WindowGone again.
  goneReported_ = true;
  if (display_) display_->ForgetWindow();
}

uint64_t SdlPlatform::NowMs() {
  return SDL_GetTicks64();
}

bool SdlPlatform::WaitEvent(TDesktopEvent& event, int timeoutMs) {
  // Queued events go first; a negative timeoutMs waits without limit, and 0 from SDL means the
  // time ran out or waiting failed.
  if (PollEvent(event)) return true;
  SDL_Event sdl;
  const int got = timeoutMs < 0 ? SDL_WaitEvent(&sdl) : SDL_WaitEventTimeout(&sdl, timeoutMs);
  if (got == 0) return false;
  // An event that wakes the wait but means nothing to the game, such as an exposed window, is
  // dropped and the rest of the queue is read instead.
  return Translate(sdl, event) || PollEvent(event);
}

bool SdlPlatform::PollEvent(TDesktopEvent& event) {
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl) != 0) {
    if (Translate(sdl, event)) return true;
  }
  // an error about the window may come without any event
  if (!goneReported_ && X11WindowGone(nullptr)) {
    WindowDestroyed();
    event = {};
    event.What = TDesktopEvent::Kind::WindowGone;
    return true;
  }
  return false;
}

bool SdlPlatform::Translate(const SDL_Event& sdl, TDesktopEvent& event) {
  // Cleared first so fields of an earlier event, such as Letter or Ctrl, never carry over into
  // this one.
  event = {};
  // Checked before the event's type, so the event that tells of the loss is turned into WindowGone
  // instead of being handled as what it is.
  if (!goneReported_ && X11WindowGone(&sdl)) {
    WindowDestroyed();
    event.What = TDesktopEvent::Kind::WindowGone;
    return true;
  }
  switch (sdl.type) {
    case SDL_QUIT:
      event.What = TDesktopEvent::Kind::CloseAsked;
      return true;
    case SDL_WINDOWEVENT:
      // an uncovered or resized window shows the last picture again, also while the timer
      // stands still
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED ||
          sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        display_->Redraw();
      }
      return false;
    case SDL_MOUSEMOTION: {
      const TPicturePoint at = display_->ToPicture(sdl.motion.x, sdl.motion.y);
      event.What = TDesktopEvent::Kind::Pointer;
      event.Pointer = MoveEvent(at.X, at.Y);
      // Motion events carry no modifiers, so Ctrl is read from SDL's current keyboard state.
      event.Pointer.Ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return TranslateButton(sdl, event);
    case SDL_KEYDOWN:
      return TranslateKey(sdl, event);
    default:
      return false;
  }
}

bool SdlPlatform::TranslateButton(const SDL_Event& sdl, TDesktopEvent& event) {
  TMouseButton button = TMouseButton::Left;
  if (!PointerButton(sdl.button.button, button)) return false;
  const TPicturePoint at = display_->ToPicture(sdl.button.x, sdl.button.y);
  event.What = TDesktopEvent::Kind::Pointer;
  event.Pointer = sdl.type == SDL_MOUSEBUTTONDOWN ? PressEvent(button, at.X, at.Y)
                                                  : ReleaseEvent(button, at.X, at.Y);
  event.Pointer.Ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
  return true;
}

bool SdlPlatform::TranslateKey(const SDL_Event& sdl, TDesktopEvent& event) {
  const SDL_Keycode code = sdl.key.keysym.sym;
  event.What = TDesktopEvent::Kind::KeyPress;
  event.Key = KeyOf(code);
  // Letters are always given in upper case, whatever Shift says: SDLK_q yields 'A' + 16, which is
  // 'Q'.
  if (event.Key == TKey::Letter) event.Letter = static_cast<char>('A' + (code - SDLK_a));
  if (event.Key == TKey::Digit) event.Letter = static_cast<char>('0' + (code - SDLK_0));
  event.Ctrl = (sdl.key.keysym.mod & KMOD_CTRL) != 0;
  event.Alt = (sdl.key.keysym.mod & KMOD_ALT) != 0;
  // Auto-repeated key presses are delivered too, marked so the game can tell them from the first
  // press.
  event.Repeat = sdl.key.repeat != 0;
  return true;
}

void SdlPlatform::SetTitle(const char* title) {
  if (SDL_Window* window = Window()) SDL_SetWindowTitle(window, title);
}

void SdlPlatform::ReportFailure(const char* message) {
  // Written to stderr first, so the message stays even when no display was opened and no box can
  // show.
  std::fprintf(stderr, "tarvolin: %s\n", message);
  if (display_) display_->ShowError(message);
}

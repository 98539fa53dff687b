// The game's window under X11: a destroyed window is noticed from its DestroyNotify event, and
// the errors SDL's later requests on it cause are swallowed, so the game can end cleanly.
#include "platform/desktop/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

XErrorHandler PreviousHandler = nullptr;
Window GameWindow = 0;
bool Gone = false;

// A BadWindow or BadDrawable about the game's window means it was destroyed under us; once it
// is gone, the requests the game still makes on its way out may fail as well.
int OnXError(Display* display, XErrorEvent* error) {
  const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (Gone || (aboutWindow && error->resourceid == GameWindow)) {
    Gone = true;
    return 0;
  }
  return PreviousHandler != nullptr ? PreviousHandler(display, error) : 0;
}

}  // namespace

void WatchX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  GameWindow = info.info.x11.window;
  // SDL's own handler stays behind ours for every other error
  PreviousHandler = XSetErrorHandler(OnXError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11WindowGone(const SDL_Event* event) {
  if (event != nullptr && event->type == SDL_SYSWMEVENT &&
      event->syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == GameWindow) Gone = true;
  }
  return Gone;
}

#else

void WatchX11Window(SDL_Window* /*window*/) {}
bool X11WindowGone(const SDL_Event* /*event*/) {
  return false;
}

#endif

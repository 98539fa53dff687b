// The game's window under X11: a destroyed window is noticed from its DestroyNotify event, and
// the errors SDL's later requests on it cause are swallowed, so the game can end cleanly. The
// full screen is asked of the window manager the way the EWMH describes.
#include "platform/desktop/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xatom.h>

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

// The window's X display and id; false when it is not an X11 window.
bool X11WindowOf(SDL_Window* window, Display*& display, Window& id) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display = info.info.x11.display;
  id = info.info.x11.window;
  return true;
}

}  // namespace

void WatchX11Window(SDL_Window* window) {
  Display* display = nullptr;
  if (!X11WindowOf(window, display, GameWindow)) return;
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

bool AskX11FullScreenBeforeShown(SDL_Window* window) {
  Display* display = nullptr;
  Window id = 0;
  if (!X11WindowOf(window, display, id)) return false;
  // a window not yet shown carries its wished state as a property, read when it is mapped
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&fullScreen), 1);
  XFlush(display);
  return true;
}

void EndX11FullScreen(SDL_Window* window) {
  Display* display = nullptr;
  Window id = 0;
  if (!X11WindowOf(window, display, id)) return;
  // a shown window asks the window manager with a message to the root window
  constexpr long StateRemove = 0;
  constexpr long SourceApplication = 1;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = id;
  message.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = StateRemove;
  message.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  message.xclient.data.l[3] = SourceApplication;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display);
}

#else

void WatchX11Window(SDL_Window* /*window*/) {}
bool X11WindowGone(const SDL_Event* /*event*/) {
  return false;
}
bool AskX11FullScreenBeforeShown(SDL_Window* /*window*/) {
  return false;
}
void EndX11FullScreen(SDL_Window* /*window*/) {}

#endif

// The game's window under X11: when another program destroys it (XDestroyWindow), the game ends
// as if the window had been closed, instead of being aborted by Xlib's error handler. And the
// full screen the window opens in, asked of the window manager before the window is first shown.
#pragma once

struct SDL_Window;
union SDL_Event;

// Called once after the window is open; does nothing when SDL does not draw through X11.
void WatchX11Window(SDL_Window* window);
// True once the window is known to be gone: from its DestroyNotify event or from an error about
// it. event may be null.
bool X11WindowGone(const SDL_Event* event);

// Asks the window manager, before the window is first shown, to show it full screen (the EWMH
// state _NET_WM_STATE_FULLSCREEN). SDL is not told: its own full-screen request on a shown window
// waits up to 100 ms for the window manager to carry it out, all of the 100 ms where there is
// none. False when SDL does not draw through X11.
bool AskX11FullScreenBeforeShown(SDL_Window* window);
// Asks the window manager to end the full screen asked for above, on the shown window.
void EndX11FullScreen(SDL_Window* window);

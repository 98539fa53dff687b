// The game's window under X11: when another program destroys it (XDestroyWindow), the game ends
// as if the window had been closed, instead of being aborted by Xlib's error handler.
#pragma once

struct SDL_Window;
union SDL_Event;

// Called once after the window is open; does nothing when SDL does not draw through X11.
void WatchX11Window(SDL_Window* window);
// True once the window is known to be gone: from its DestroyNotify event or from an error about
// it. event may be null.
bool X11WindowGone(const SDL_Event* event);

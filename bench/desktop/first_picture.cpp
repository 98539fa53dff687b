// first-picture: starts a program and reports, in milliseconds from its start, when the X screen
// first shows anything but black. Used by scripts/measure-desktop.sh on an Xvfb screen started
// with a black root window, so the first coloured pixel is the game's first picture.
//
//   first-picture [--timeout-ms N] -- program [arguments...]
//
// Prints "pid <pid>" as soon as the program runs, "window-ms <ms>" when its window is first on
// the screen and "first-picture-ms <ms>" when the picture came; the program is left running.
// Exit status 1 when no picture came in time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A few points spread over the screen: the game's picture covers all of them.
bool ShowsAnything(Display* display, Window root, int width, int height) {
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 3; ++column) {
      XImage* image =
          XGetImage(display, root, width * column / 4, height * row / 4, 1, 1, AllPlanes, ZPixmap);
      if (image == nullptr) continue;
      const unsigned long pixel = XGetPixel(image, 0, 0);
      XDestroyImage(image);
      if (pixel != 0) return true;
    }
  }
  return false;
}

// A window manager keeps small windows of its own, some of them mapped out of sight; a window
// counts as shown when it is viewable, at least this large and on the screen.
constexpr int ShownWindowMinSize = 64;

// Some window of a client (or its window manager's frame) is shown on the screen.
bool WindowShown(Display* display, Window root) {
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return false;
  bool shown = false;
  for (unsigned int at = 0; at < count && !shown; ++at) {
    XWindowAttributes attributes;
    shown = XGetWindowAttributes(display, children[at], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.width >= ShownWindowMinSize &&
            attributes.height >= ShownWindowMinSize && attributes.x + attributes.width > 0 &&
            attributes.y + attributes.height > 0;
  }
  if (children != nullptr) XFree(children);
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  long timeoutMs = 10000;
  int first = 1;
  for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
    if (std::strcmp(argv[first], "--timeout-ms") == 0 && first + 1 < argc) {
      timeoutMs = std::atol(argv[++first]);
    }
  }
  if (first + 1 >= argc) {
    std::fprintf(stderr, "usage: first-picture [--timeout-ms N] -- program [arguments...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first-picture: cannot open the display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  if (ShowsAnything(display, root, width, height) || WindowShown(display, root)) {
    std::fprintf(stderr, "first-picture: the screen is not empty and black before the start\n");
    return 2;
  }

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[first + 1], argv + first + 1);
    std::perror("first-picture: exec");
    _exit(127);
  }
  std::printf("pid %d\n", static_cast<int>(child));
  std::fflush(stdout);
  bool windowSeen = false;
  while (true) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    if (!windowSeen && WindowShown(display, root)) {
      windowSeen = true;
      std::printf("window-ms %.1f\n", static_cast<double>(elapsed) / 1000.0);
      std::fflush(stdout);
    }
    if (ShowsAnything(display, root, width, height)) {
      std::printf("first-picture-ms %.1f\n", static_cast<double>(elapsed) / 1000.0);
      return 0;
    }
    int status = 0;
    if (elapsed > timeoutMs * 1000 || waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "first-picture: no picture came\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

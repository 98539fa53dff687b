// The desktop's screen: a full-screen window that shows the game's 16-bit back buffer scaled to
// the display with its shape kept. Opened once at start, shown on every flip.
//
// On X11 the picture is scaled by our own code straight into the window's pixels, which SDL hands
// to the X server through shared memory: no OpenGL is loaded, which saves start-up time, CPU and
// memory on machines that draw OpenGL in software. Elsewhere, or when SDL_RENDER_DRIVER names a
// renderer, an SDL renderer scales a texture in the picture's own 16-bit format, just as sharply.
#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/letterbox.h"
#include "platform/picture_scaler.h"
#include "platform/surface.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// No display could be opened; the message says why.
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a window lies on the desktop and how large it is, in window units.
struct TWindowPlace {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TWindowPlace&) const = default;
};

// A window is never made smaller than this: half the picture each way.
inline constexpr int MinimumWindowWidth = 400;
inline constexpr int MinimumWindowHeight = 300;

class SdlDisplay {
 public:
  // Opens the window titled "TARVOLIN" with the system pointer shown, for pictures of
  // pictureWidth x pictureHeight: full screen, or a resizable window of the picture's size when
  // windowed. Throws DisplayError when there is no display to open.
  // A window is put at place when one is given (a place off every display is centred instead).
  SdlDisplay(int pictureWidth, int pictureHeight, bool windowed = false,
             std::optional<TWindowPlace> place = std::nullopt);
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // Uploads the picture and shows it, letterboxed. A picture of another size is not shown.
  void Show(const PictureSurface& picture);
  // Shows the last picture again (after the window was uncovered).
  void Redraw();
  // The picture pixel under a window position; outside the picture it lies outside 800 x 600.
  TPicturePoint ToPicture(int windowX, int windowY) const;
  // The window has the input focus and is not minimised: the game's timer may run.
  bool Active() const;
  // Leaves full screen and hides the window, giving the desktop back.
  void LeaveFullScreen();
  // Switches between full screen and a window of the picture's size; the letterbox stays.
  void SetFullScreen(bool fullScreen);
  bool FullScreen() const;
  // The window's place when windowed, or the place it had before the full screen; unset while
  // it has never been a window.
  std::optional<TWindowPlace> WindowPlace() const;
  // The window's icon, from width x height pixels of 4 bytes (red, green, blue, opacity).
  void SetIcon(int width, int height, const unsigned char* rgba);
  // The window itself, for what the platform watches on it.
  SDL_Window* Window() const { return window_; }
  // Tells the player about a failure in a message box, away from the full screen.
  void ShowError(const char* message);
  // The window was destroyed from outside. From now on nothing touches it: X would never answer
  // a request that waits for it (hiding waits for an unmap), and the game would hang on its way
  // out. Showing, switching and leaving the full screen do nothing; a message box still shows.
  void ForgetWindow() { windowGone_ = true; }

 private:
  // Closes what was opened and throws DisplayError naming what failed and why.
  [[noreturn]] void CloseAndFail(const char* what);
  // Destroys the window and its renderer and texture; safe to call on a half-opened display.
  void Close();
  // Draws into the window's own pixels when that works here; false leaves the renderer to do it.
  bool OpenWindowPixels();
  // Opens the window, hidden, as large as the display or, windowed, as large as the picture.
  void OpenWindow(bool windowed, std::optional<TWindowPlace> place);
  // Opens a renderer and a streaming texture in the picture's format.
  void OpenRenderer();
  // The render target the picture is enlarged into by a whole factor before it is filtered down
  // to the window; made again when the factor changes. Null when the renderer has no targets.
  SDL_Texture* EnlargedTexture(int factor);
  // Copies the picture on screen into the texture.
  void Upload();
  // Shows the picture on screen through the renderer, letterboxed in the current output size.
  void PresentRenderer();
  // Scales the picture rows in span (which may be empty) into the window's pixels and shows
  // those rows; after the window changed size everything is drawn, the black bars included.
  void PresentWindowPixels(TRowSpan rows);

  int pictureWidth_;
  int pictureHeight_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;  // the picture enlarged by enlargedFactor_, in sharp blocks
  int enlargedFactor_ = 0;
  std::optional<PictureScaler> scaler_;  // set when the picture goes into the window's pixels
  std::vector<TPixel> shown_;            // the picture on screen, black at first
  // full screen as asked of the X window manager before the window was shown, which SDL does
  // not know of; ends with the first switch to a window
  bool fullScreenBesideSdl_ = false;
  bool windowGone_ = false;
  std::optional<TWindowPlace> windowPlace_;  // where the window was when last windowed
  // The window is there to be drawn into and switched: opened, and not destroyed from outside.
  bool WindowThere() const;
};

// The desktop's screen: full-screen window, the picture scaled into the window's pixels or drawn
// by a renderer, letterboxed.
#include "platform/desktop/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/desktop/quit_signals.h"
#include "platform/desktop/sdl_x11.h"
#include "platform/desktop/start_trace.h"

namespace {

// SDL falls back to drivers that draw into memory when no display can be reached; the game
// would then run unseen. They are used only when asked for by name in SDL_VIDEODRIVER.
bool DrawsNowhere(const char* driver) {
  if (driver == nullptr) return true;
  const bool memoryOnly = SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  return memoryOnly && (wanted == nullptr || SDL_strcasecmp(wanted, driver) != 0);
}

}  // namespace

SdlDisplay::SdlDisplay(int pictureWidth, int pictureHeight, bool windowed,
                       std::optional<TWindowPlace> place)
    : pictureWidth_(pictureWidth),
      pictureHeight_(pictureHeight),
      shown_(static_cast<size_t>(pictureWidth) * pictureHeight) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) CloseAndFail("cannot open a display");
  if (DrawsNowhere(SDL_GetCurrentVideoDriver())) {
    SDL_SetError("no display found (neither DISPLAY nor WAYLAND_DISPLAY leads to one)");
    CloseAndFail("cannot open a display");
  }
  TraceStart("video started");
  OpenWindow(windowed, place);
  if (!windowed) {
    // on X11 the full screen is asked for before the window is shown, so that it is full screen
    // from its first appearance and SDL does not wait for the window manager after showing it
    fullScreenBesideSdl_ = AskX11FullScreenBeforeShown(window_);
    if (!fullScreenBesideSdl_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowWindow(window_);
  TraceStart("window shown");
  if (!OpenWindowPixels()) OpenRenderer();
  SDL_ShowCursor(SDL_ENABLE);
  // black until the first flip, as the game's first frames are
  Redraw();
  TraceStart("window shown black");
}

namespace {

// A remembered place at least the minimum size, lying on a display now; else none.
std::optional<TWindowPlace> PlaceOnADisplay(std::optional<TWindowPlace> place) {
  if (!place || place->Width < MinimumWindowWidth || place->Height < MinimumWindowHeight) return {};
  const SDL_Point corner{place->X, place->Y};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
      return place;
    }
  }
  // the display it lay on is gone: the size is kept, the window centred
  return TWindowPlace{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, place->Width, place->Height};
}

}  // namespace

void SdlDisplay::OpenWindow(bool windowed, std::optional<TWindowPlace> place) {
  windowPlace_ = place;
  // the window is made as large as the display from the start: without a window manager the
  // full-screen request is not carried out, and the window would keep the picture's size
  SDL_Rect bounds{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pictureWidth_, pictureHeight_};
  const std::optional<TWindowPlace> usable = PlaceOnADisplay(place);
  if (windowed && usable) bounds = {usable->X, usable->Y, usable->Width, usable->Height};
  if (!windowed && SDL_GetDisplayBounds(0, &bounds) != 0) {
    bounds = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pictureWidth_, pictureHeight_};
  }
  window_ = SDL_CreateWindow("TARVOLIN", bounds.x, bounds.y, bounds.w, bounds.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) CloseAndFail("cannot open the game's window");
  SDL_SetWindowMinimumSize(window_, MinimumWindowWidth, MinimumWindowHeight);
}

std::optional<TWindowPlace> SdlDisplay::WindowPlace() const {
  if (!WindowThere() || FullScreen()) return windowPlace_;
  TWindowPlace place;
  SDL_GetWindowPosition(window_, &place.X, &place.Y);
  SDL_GetWindowSize(window_, &place.Width, &place.Height);
  // the position is the window's inside; a window manager puts a new window's frame where it is
  // asked to, so the place is kept as the frame's, or the window would creep down by its title
  // bar at every start
  int top = 0;
  int left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
    place.X -= left;
    place.Y -= top;
  }
  return place;
}

bool SdlDisplay::OpenWindowPixels() {
  // a renderer asked for by name is used as asked
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return false;
  // only X11 hands out the window's pixels without a renderer behind them
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return false;
  // without this SDL would put a renderer, and with it OpenGL, behind the window's pixels
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  const SDL_PixelFormat& format = *surface->format;
  if (format.BytesPerPixel != 2 && format.BytesPerPixel != 4) return false;
  scaler_.emplace(pictureWidth_, pictureHeight_,
                  PictureColours(format.Rshift, 8 - format.Rloss, format.Gshift, 8 - format.Gloss,
                                 format.Bshift, 8 - format.Bloss, format.Amask),
                  format.BytesPerPixel);
  return true;
}

void SdlDisplay::OpenRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) CloseAndFail("cannot draw into the game's window");
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                               pictureWidth_, pictureHeight_);
  if (texture_ == nullptr) CloseAndFail("cannot create the game's picture");
  Upload();
}

SDL_Texture* SdlDisplay::EnlargedTexture(int factor) {
  if (enlarged_ != nullptr && enlargedFactor_ == factor) return enlarged_;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ = nullptr;
  enlargedFactor_ = factor;
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_TARGET,
                                pictureWidth_ * factor, pictureHeight_ * factor);
  if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  return enlarged_;
}

SdlDisplay::~SdlDisplay() {
  Close();
}

void SdlDisplay::CloseAndFail(const char* what) {
  // the reason is taken before closing, which may overwrite it
  const std::string message = std::string(what) + ": " + SDL_GetError();
  Close();
  throw DisplayError(message);
}

bool SdlDisplay::WindowThere() const {
  // an X error about the window may tell before its event has been handed out
  return window_ != nullptr && !windowGone_ && !X11WindowGone(nullptr);
}

void SdlDisplay::Close() {
  if (window_ != nullptr && !WindowThere()) {
    // left to SDL's shutdown, which the program does without when the window is gone
    enlarged_ = nullptr;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ = nullptr;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::Show(const PictureSurface& picture) {
  if (!WindowThere()) return;
  if (picture.Width() != pictureWidth_ || picture.Height() != pictureHeight_) return;
  // only the rows that differ from the picture on screen are converted and shown again: a game
  // standing idle then costs next to nothing
  const auto rowPixels = static_cast<size_t>(pictureWidth_);
  const auto rowDiffers = [&](int y) {
    return !std::equal(picture.Row(y), picture.Row(y) + rowPixels,
                       shown_.begin() + static_cast<ptrdiff_t>(y * rowPixels));
  };
  TRowSpan changed{0, pictureHeight_ - 1};
  while (changed.First <= changed.Last && !rowDiffers(changed.First)) ++changed.First;
  while (changed.First <= changed.Last && !rowDiffers(changed.Last)) --changed.Last;
  for (int y = changed.First; y <= changed.Last; ++y) {
    std::copy_n(picture.Row(y), rowPixels, shown_.begin() + static_cast<ptrdiff_t>(y * rowPixels));
  }
  if (scaler_) {
    // also with nothing changed: a window of a new size is drawn whole at once
    PresentWindowPixels(changed);
  } else if (changed.First <= changed.Last) {
    Upload();
    PresentRenderer();
  }
}

void SdlDisplay::Redraw() {
  if (!WindowThere()) return;
  if (scaler_) {
    PresentWindowPixels({0, pictureHeight_ - 1});
  } else {
    PresentRenderer();
  }
}

void SdlDisplay::PresentWindowPixels(TRowSpan rows) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;  // no pixels to draw into, as when minimised
  const bool resized = scaler_->Resize(surface->w, surface->h);
  if (!resized && rows.First > rows.Last) return;
  const bool whole = resized || (rows.First == 0 && rows.Last == pictureHeight_ - 1);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  if (whole) {
    rows = {0, pictureHeight_ - 1};
    scaler_->ClearBars(pixels, surface->pitch);
  }
  scaler_->Draw(shown_.data(), rows, pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const TLetterbox& box = scaler_->Box();
  const TRowSpan shownRows = scaler_->TargetRows(rows);
  const SDL_Rect changed{box.Left, shownRows.First, box.Width,
                         shownRows.Last - shownRows.First + 1};
  SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
}

void SdlDisplay::Upload() {
  SDL_UpdateTexture(texture_, nullptr, shown_.data(),
                    pictureWidth_ * static_cast<int>(sizeof(TPixel)));
}

void SdlDisplay::PresentRenderer() {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const TLetterbox box = FitPicture(outputWidth, outputHeight, pictureWidth_, pictureHeight_);
  const SDL_Rect target{box.Left, box.Top, box.Width, box.Height};
  // as the window's own pixels are drawn: sharp blocks at a whole scale, filtered when smaller;
  // at a larger scale that is not whole, enlarged by the next whole factor in sharp blocks and
  // then filtered down to the window, so every row keeps its share
  const TScaleMode mode = ScaleModeFor(box, pictureWidth_, pictureHeight_);
  SDL_Texture* enlarged = nullptr;
  if (mode == TScaleMode::Area) {
    enlarged = EnlargedTexture((box.Width + pictureWidth_ - 1) / pictureWidth_);
  }
  SDL_SetTextureScaleMode(texture_, mode == TScaleMode::Nearest || enlarged != nullptr
                                        ? SDL_ScaleModeNearest
                                        : SDL_ScaleModeLinear);
  if (enlarged != nullptr && SDL_SetRenderTarget(renderer_, enlarged) == 0) {
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  } else {
    enlarged = nullptr;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, enlarged != nullptr ? enlarged : texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

TPicturePoint SdlDisplay::ToPicture(int windowX, int windowY) const {
  // mouse positions come in window units, which may differ from output pixels on dense displays
  int windowWidth = pictureWidth_;
  int windowHeight = pictureHeight_;
  if (WindowThere()) SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  const TLetterbox box = FitPicture(windowWidth, windowHeight, pictureWidth_, pictureHeight_);
  return WindowToPicture(box, pictureWidth_, pictureHeight_, windowX, windowY);
}

bool SdlDisplay::Active() const {
  if (!WindowThere()) return false;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 &&
         (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void SdlDisplay::LeaveFullScreen() {
  // a window destroyed from outside has given the desktop back already; hiding it would wait
  // forever for X to unmap it
  if (!WindowThere()) return;
  // a hidden window gives the desktop back; SDL is told only of the full screen it made
  if (!fullScreenBesideSdl_) SDL_SetWindowFullscreen(window_, 0);
  SDL_HideWindow(window_);
}

void SdlDisplay::SetFullScreen(bool fullScreen) {
  if (!WindowThere() || fullScreen == FullScreen()) return;
  if (fullScreen) windowPlace_ = WindowPlace();  // the window comes back there
  if (fullScreenBesideSdl_) {
    EndX11FullScreen(window_);
    fullScreenBesideSdl_ = false;
  }
  SDL_Rect bounds;
  if (fullScreen && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) == 0) {
    // as at the start: without a window manager only a window as large as the display covers it
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  }
  SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullScreen) {
    // back from full screen the window takes its last place again, or the picture's size,
    // centred
    const std::optional<TWindowPlace> place = PlaceOnADisplay(windowPlace_);
    SDL_SetWindowSize(window_, place ? place->Width : pictureWidth_,
                      place ? place->Height : pictureHeight_);
    SDL_SetWindowPosition(window_, place ? place->X : SDL_WINDOWPOS_CENTERED,
                          place ? place->Y : SDL_WINDOWPOS_CENTERED);
  }
  Redraw();
}

bool SdlDisplay::FullScreen() const {
  if (!WindowThere()) return false;
  return fullScreenBesideSdl_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlDisplay::SetIcon(int width, int height, const unsigned char* rgba) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  if (WindowThere()) SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlDisplay::ShowError(const char* message) {
  // a message box behind a full-screen window would never be seen
  LeaveFullScreen();
  // SDL's handlers would only queue a quit that nobody reads until OK is clicked
  const TQuitSignalsEndProgram signalsEnd;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "TARVOLIN", message, nullptr);
}

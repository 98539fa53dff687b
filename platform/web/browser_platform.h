// The browser platform: the canvas, WebAudio and the page's close, for the web version of the
// game. The web app creates it once and hands it to the form; the page's script does the drawing
// and playing it asks for.
#pragma once

#include <array>
#include <cstdint>

#include "platform/clock_seed.h"
#include "platform/components.h"

class BrowserPlatform : public PlatformBackend {
 public:
  // The rows of the back buffer that changed since the last flip go to the page: in its own
  // 16 bits when the page draws with WebGL, else converted to RGBA for the canvas 2D path.
  void Present(const PictureSurface& backBuffer) override;
  // Plays the wave's buffer with the exact amplitudes of volume and pan; silent until the page
  // may play sound (after the player's first gesture).
  void PlayWave(const TWave& wave, int volume, int pan) override;
  // The game was left: the page says so and no tick runs any more.
  void Close() override;
  uint64_t ClockSeed() override { return SystemClockSeed(); }

  // Hands the form's waves to the page, which makes each one audio buffer; once, before the
  // first tick.
  static void PrepareWaves(WaveList& waves);
  // Tells the player why the game cannot go on, on the page and in the console.
  static void ReportFailure(const char* message);
  // Milliseconds of the page's clock.
  static double NowMs();

  bool Closed() const { return closed_; }
  // The test page's view of the last flipped frame, 800 x 600 RGBA: made whole at every flip by
  // KeepRgba, whichever way the page draws.
  void KeepRgba(const PictureSurface& backBuffer);
  const uint8_t* ShownRgba() const { return rgba_.data(); }

 private:
  std::array<TPixel, DisplayWidth * DisplayHeight> shown_{};  // the picture on the canvas
  std::array<uint8_t, DisplayWidth * DisplayHeight * 4> rgba_{};  // the same, for the 2D path
  bool closed_ = false;
};

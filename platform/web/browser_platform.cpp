// The browser platform: frames, sounds and the close, handed to the page's script.
#include "platform/web/browser_platform.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/sound_gain.h"
#include "platform/web/rgba_frame.h"

// clang-format off
// The page draws the picture's 16 bits itself (WebGL) or wants RGBA (the canvas 2D path).
EM_JS(int, PageDrawsRgb565, (), { return Module.tarvolinPage.drawsRgb565() ? 1 : 0; });
// The whole picture on the canvas and the band of rows in it that changed (count 0: none).
EM_JS(void, PageShowPixels, (const uint16_t* pixels, int width, int height, int first, int count), {
  Module.tarvolinPage.showPixels(HEAPU16.subarray(pixels >> 1, (pixels >> 1) + width * height),
                                 width, height, first, count);
});
EM_JS(void, PageShowFrame, (const uint8_t* rgba, int width, int height, int first, int count), {
  Module.tarvolinPage.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                                first, count);
});
EM_JS(int, PageAddWave, (int sampleRate, const int16_t* samples, int count), {
  return Module.tarvolinPage.addWave(sampleRate, HEAP16.subarray(samples >> 1, (samples >> 1) + count));
});
EM_JS(void, PagePlayWave, (int handle, double left, double right), {
  Module.tarvolinPage.playWave(handle, left, right);
});
EM_JS(void, PageGameLeft, (), { Module.tarvolinPage.gameLeft(); });
EM_JS(void, PageReportFailure, (const char* message), {
  Module.tarvolinPage.reportFailure(UTF8ToString(message));
});
// clang-format on

void BrowserPlatform::Present(const PictureSurface& backBuffer) {
  if (backBuffer.Width() != DisplayWidth || backBuffer.Height() != DisplayHeight) return;
  // the page is told of every flip, also one that changed nothing: it counts the frames
  const TRowBand band = KeepChangedRows(backBuffer, shown_);
  if (PageDrawsRgb565() != 0) {
    PageShowPixels(shown_.data(), DisplayWidth, DisplayHeight, band.First, band.Count);
    return;
  }
  ToRgba(backBuffer, band, rgba_);
  PageShowFrame(rgba_.data(), DisplayWidth, DisplayHeight, band.First, band.Count);
}

void BrowserPlatform::KeepRgba(const PictureSurface& backBuffer) {
  if (backBuffer.Width() != DisplayWidth || backBuffer.Height() != DisplayHeight) return;
  ToRgba(backBuffer, rgba_);
}

void BrowserPlatform::PlayWave(const TWave& wave, int volume, int pan) {
  if (wave.Handle < 0) return;
  const double level = VolumeAmplitude(volume);
  const TStereoAmplitudes sides = PanAmplitudes(pan);
  PagePlayWave(wave.Handle, level * sides.Left, level * sides.Right);
}

void BrowserPlatform::Close() {
  closed_ = true;
  PageGameLeft();
}

void BrowserPlatform::PrepareWaves(WaveList& waves) {
  for (TWave& wave : waves.Items()) {
    wave.Handle = -1;
    if (wave.Samples.empty() || wave.SampleRate <= 0) continue;
    wave.Handle =
        PageAddWave(wave.SampleRate, wave.Samples.data(), static_cast<int>(wave.Samples.size()));
  }
}

void BrowserPlatform::ReportFailure(const char* message) {
  std::fprintf(stderr, "tarvolin: %s\n", message);
  PageReportFailure(message);
}

double BrowserPlatform::NowMs() {
  return emscripten_get_now();
}

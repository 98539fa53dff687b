// The browser platform: frames, sounds and the close, handed to the page's script.
#include "platform/web/browser_platform.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/sound_gain.h"
#include "platform/web/rgba_frame.h"

// clang-format off
EM_JS(void, PageShowFrame, (const uint8_t* rgba, int width, int height), {
  Module.tarvolinPage.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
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
  ToRgba(backBuffer, shown_);
  PageShowFrame(shown_.data(), DisplayWidth, DisplayHeight);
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

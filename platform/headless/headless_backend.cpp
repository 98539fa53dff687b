// The headless platform: keeps the last frame, records plays.
#include "platform/headless/headless_backend.h"

void HeadlessBackend::Present(const PictureSurface& backBuffer) {
  lastFrame_ = &backBuffer;
  ++framesPresented_;
}

void HeadlessBackend::PlayWave(const TWave& wave, int volume, int pan) {
  plays_.push_back({wave.Name, volume, pan});
}

const PictureSurface& HeadlessBackend::BlackFrame() {
  static const PictureSurface black(DisplayWidth, DisplayHeight);
  return black;
}

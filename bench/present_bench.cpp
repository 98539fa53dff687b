// Benchmarks of the desktop's present path without the X server: one whole 800 x 600 picture
// scaled into a 32-bit window of common sizes, and the black bars around it. What the X server
// then does with the window's pixels is measured by scripts/measure-desktop.sh.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/picture_scaler.h"

namespace {

constexpr int PictureWidth = 800;
constexpr int PictureHeight = 600;

void BM_ScaleWholePicture(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  std::vector<TPixel> picture(PictureWidth * PictureHeight);
  for (size_t at = 0; at < picture.size(); ++at)
    picture[at] = static_cast<TPixel>(at * 2654435761u);
  PictureScaler scaler(PictureWidth, PictureHeight, PictureColours(16, 8, 8, 8, 0, 8), 4);
  scaler.Resize(width, height);
  std::vector<uint8_t> window(static_cast<size_t>(width) * height * 4);
  for (auto _ : state) {
    scaler.Draw(picture.data(), {0, PictureHeight - 1}, window.data(), width * 4);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleWholePicture)
    ->Args({800, 600})
    ->Args({1280, 720})
    ->Args({1600, 1200})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

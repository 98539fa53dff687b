// The headless platform: no window and no sound device. It keeps the last flipped frame and
// records what the game plays, for tests, the runner and benchmarks.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/clock_seed.h"
#include "platform/components.h"

class HeadlessBackend : public PlatformBackend {
 public:
  struct TPlay {
    std::string Name;
    int Volume;
    int Pan;
  };

  // Room for every play of a tick, so recording them does not allocate while the game runs.
  HeadlessBackend() { plays_.reserve(PlaysPerTickReserved); }

  void Present(const PictureSurface& backBuffer) override;
  void PlayWave(const TWave& wave, int volume, int pan) override;
  void Close() override { closed_ = true; }
  // The runner without a seed seeds from the clock, as the game does.
  uint64_t ClockSeed() override { return SystemClockSeed(); }

  // The page last presented; black before the first. The drawing surface leaves that page
  // alone until the next flip, so it is kept, not copied.
  const PictureSurface& LastFrame() const {
    return lastFrame_ != nullptr ? *lastFrame_ : BlackFrame();
  }
  // The plays since the last ForgetPlays, in order.
  const std::vector<TPlay>& Plays() const { return plays_; }
  void ForgetPlays() { plays_.clear(); }
  bool Closed() const { return closed_; }
  int FramesPresented() const { return framesPresented_; }

 private:
  static constexpr size_t PlaysPerTickReserved = 64;  // more than the game's sound triggers

  // one black page for every backend of the program: the fuzzer starts a game, and with it a
  // backend, for every input
  static const PictureSurface& BlackFrame();

  const PictureSurface* lastFrame_ = nullptr;
  std::vector<TPlay> plays_;
  bool closed_ = false;
  int framesPresented_ = 0;
};

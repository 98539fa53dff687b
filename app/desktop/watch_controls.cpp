// Watching a replay: once per frame of the window, the ticks it plays; between frames, the keys.
#include "app/desktop/watch_controls.h"

void TWatchControls::Key(TWatchKey key) {
  switch (key) {
    case TWatchKey::Pause:
      paused_ = !paused_;
      break;
    case TWatchKey::Step:
      if (ended_) break;  // nothing left to step to
      paused_ = true;
      step_ = true;
      break;
    case TWatchKey::Faster:
      // Speed moves up only while a higher index exists: with six speeds the top index is 5, so
      // Faster at 8x changes nothing.
      if (speed_ + 1 < static_cast<int>(WatchSpeedQuarters.size())) ++speed_;
      break;
    case TWatchKey::Slower:
      if (speed_ > 0) --speed_;
      break;
    case TWatchKey::Restart:
      restart_ = true;
      ended_ = false;
      step_ = false;
      // The carried quarter ticks are dropped so the restarted replay counts its frames from zero;
      // the pause is kept.
      quarters_ = 0;
      break;
    case TWatchKey::Leave:
      leaving_ = true;
      break;
  }
}

int TWatchControls::TicksThisFrame() {
  if (ended_ || leaving_) return 0;
  if (paused_) {
    // The step is spent in this frame, so one Step key plays exactly one tick.
    const int ticks = step_ ? 1 : 0;
    step_ = false;
    return ticks;
  }
  // At 1/4x one quarter is added per frame: 1, 2, 3, then 4 gives one tick and leaves 0; at 8x, 32
  // quarters give 8 ticks with nothing carried.
  quarters_ += SpeedQuarters();
  const int ticks = quarters_ / QuartersPerTick;
  quarters_ %= QuartersPerTick;
  return ticks;
}

void TWatchControls::Ended() {
  ended_ = true;
  step_ = false;
}

bool TWatchControls::TakeRestart() {
  const bool wanted = restart_;
  restart_ = false;
  return wanted;
}

std::string TWatchControls::Caption() const {
  static constexpr std::array<const char*, WatchSpeedQuarters.size()> Names = {
      "1/4x", "1/2x", "1x", "2x", "4x", "8x"};
  // speed_ stays within 0..5 through Key, so it always indexes Names.
  std::string caption = Names[static_cast<std::size_t>(speed_)];
  if (ended_) return caption + " at the end";
  if (paused_) caption += " paused";
  return caption;
}

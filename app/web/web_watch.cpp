// Watching a replay in the browser: the pace and the closed winners table (web_watch.h).
#include "app/web/web_watch.h"

namespace {
// A speed of four quarters plays exactly one tick per frame, so the table's 1..32 run from a
// quarter to eight times that pace.
constexpr int QuartersPerTick = 4;
}

int TWatchPace::TicksThisFrame() {
  if (paused_) {
    // The step plays once and is cleared at once, so the next paused frame plays nothing.
    const int ticks = stepAsked_ ? 1 : 0;
    stepAsked_ = false;
    return ticks;
  }
  // Leftover quarters carry over between frames: at a speed of 1 the owed count goes 1, 2, 3, 4,
  // and only that fourth frame plays a tick; at 32 every frame plays 8.
  owedQuarters_ += Quarters();
  const int ticks = owedQuarters_ / QuartersPerTick;
  owedQuarters_ %= QuartersPerTick;
  return ticks;
}

void TWatchPace::Key(TWatchKey key) {
  const int fastest = static_cast<int>(SpeedQuarters.size()) - 1;
  switch (key) {
    case TWatchKey::Pause:
      paused_ = !paused_;
      stepAsked_ = false;
      break;
    case TWatchKey::Step:
      paused_ = true;
      stepAsked_ = true;
      break;
    case TWatchKey::Faster:
      if (speed_ < fastest) ++speed_;
      break;
    case TWatchKey::Slower:
      if (speed_ > 0) --speed_;
      break;
    case TWatchKey::Restart:
      stepAsked_ = false;
      break;
  }
  // Every key drops the carried fraction, so a new speed starts counting from zero.
  owedQuarters_ = 0;
}

TBlobLoad TWatchGate::Load(const char* name, std::span<unsigned char> buffer) {
  return inner_.Load(name, buffer);
}

TBlobSave TWatchGate::Save(const char* name, std::span<const unsigned char> bytes) {
  // While closed, nothing is written, yet the game is told the save worked.
  if (closed_) return {true, "", nullptr};
  return inner_.Save(name, bytes);
}

// While closed, the update is built on the latest blob as always and then dropped.
TBlobSave TWatchGate::Update(const char* name, std::span<unsigned char> buffer,
                             TBlobUpdate& update) {
  if (!closed_) return inner_.Update(name, buffer, update);
  TBlobLoad latest = inner_.Load(name, buffer);
  // A broken latest blob still fails, with the load's place and cause, so the game sees the same
  // failure it would see unclosed.
  if (latest.State == TBlobState::Partial || latest.State == TBlobState::Unreadable) {
    return {false, latest.Place, latest.Cause};
  }
  update.Build(latest, buffer);
  return {true, latest.Place, nullptr};
}

void TWatchGate::RemoveLeftovers(const char* name) {
  // While closed, leftovers stay untouched in the player's storage.
  if (!closed_) inner_.RemoveLeftovers(name);
}

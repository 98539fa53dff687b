// Watching a replay in the browser: the pace the page's keys set (pause, one tick, a quarter to
// eight times the speed) and the winners table closed meanwhile. Plain code, built natively as
// well so that the tests cover it; the web app runs it while the page shows a record.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/storage.h"

// The page's keys while a replay plays; Esc (leave) is the page's own: it loads the live game.
enum class TWatchKey { Pause, Step, Faster, Slower, Restart };

class TWatchPace {
 public:
  // Game ticks per frame, in quarters: 1/4, 1/2, 1, 2, 4 and 8 times the game's speed.
  static constexpr std::array<int, 6> SpeedQuarters{1, 2, 4, 8, 16, 32};
  static constexpr int NormalSpeed = 2;

  // How many ticks this frame plays: none while paused except one asked by a step; a slow speed
  // plays a tick every second or fourth frame.
  int TicksThisFrame();
  // Space pauses and goes on, the right arrow pauses and steps one tick, + and - change the speed
  // one step within its range, Home plays from the start at the same speed.
  void Key(TWatchKey key);
  bool Paused() const { return paused_; }
  int Quarters() const { return SpeedQuarters[static_cast<std::size_t>(speed_)]; }

 private:
  int speed_ = NormalSpeed;
  int owedQuarters_ = 0;
  bool paused_ = false;
  bool stepAsked_ = false;
};

// The game's storage while a replay plays: loads come from the player's storage, saves reach
// nothing but look done to the game, so the replayed game runs as the recorded one did while the
// winners table stays as the player left it.
class TWatchGate : public TStorage {
 public:
  explicit TWatchGate(TStorage& inner) : inner_(inner) {}
  void Close(bool closed) { closed_ = closed; }
  bool Closed() const { return closed_; }

  TBlobLoad Load(const char* name, std::span<unsigned char> buffer) override;
  TBlobSave Save(const char* name, std::span<const unsigned char> bytes) override;
  TBlobSave Update(const char* name, std::span<unsigned char> buffer, TBlobUpdate& update) override;
  void RemoveLeftovers(const char* name) override;

 private:
  TStorage& inner_;
  bool closed_ = false;
};

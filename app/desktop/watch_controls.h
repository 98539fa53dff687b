// Watching a replay: the player's controls (pause, step, speed, restart, leave) and how many of
// the replay's ticks each frame of the window plays. Asked once per frame while a replay is
// watched; knows nothing of the game, so the desktop and its tests drive it alike.
#pragma once

#include <array>
#include <string>

enum class TWatchKey { Pause, Step, Faster, Slower, Restart, Leave };

// The speeds, in quarter ticks per frame: 1/4x, 1/2x, 1x, 2x, 4x, 8x.
inline constexpr std::array<int, 6> WatchSpeedQuarters = {1, 2, 4, 8, 16, 32};
inline constexpr int WatchNormalSpeed = 2;  // the index of 1x
inline constexpr int QuartersPerTick = 4;

class TWatchControls {
 public:
  // A key the player pressed; keys held down do not repeat a pause.
  void Key(TWatchKey key);

  // The ticks to play in this frame: at 1/4x one every fourth frame, at 8x eight. None while
  // paused, except the one a step asked for; a step pauses.
  int TicksThisFrame();

  // The replay reached its end: it stands on its last picture until restarted or left.
  void Ended();
  // Home was pressed: the replay starts again from its first tick, at the same speed; the
  // pause is kept. Asking clears the wish.
  bool TakeRestart();
  bool Leaving() const { return leaving_; }
  bool Paused() const { return paused_; }
  bool AtEnd() const { return ended_; }
  int SpeedQuarters() const { return WatchSpeedQuarters[static_cast<std::size_t>(speed_)]; }
  // "1/4x" .. "8x", and " paused" while paused: for the window's title.
  std::string Caption() const;

 private:
  int speed_ = WatchNormalSpeed;
  int quarters_ = 0;  // the part of a tick carried over to the next frame
  bool paused_ = false;
  bool step_ = false;
  bool restart_ = false;
  bool ended_ = false;
  bool leaving_ = false;
};

// The headless harness: the whole game on the headless platform, ticked and fed mouse events
// exactly as the desktop platform would. The runner, the tests and the benchmarks all drive the
// game through it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/shell/form.h"
#include "platform/headless/headless_backend.h"

// The art is looked for beside the running program, as the game looks for it: the program's own
// path through /proc/self/exe, so it is found also when started through PATH; argv0 when the
// system does not tell.
void FindArtBesideThisProgram(const char* argv0 = "");

class THeadlessGame {
 public:
  // Brings every table back to its start and creates the form as the platform does; the first
  // tick is the first of the ten black ones. Without a seed the load tick seeds Random from the
  // clock, as the game does.
  THeadlessGame();
  explicit THeadlessGame(uint64_t seed);
  ~THeadlessGame();
  THeadlessGame(const THeadlessGame&) = delete;
  THeadlessGame& operator=(const THeadlessGame&) = delete;

  // The load tick seeds Random with seed; has no effect once the load tick has run.
  void Seed(uint64_t seed);

  // Ticks of the frame timer. Afterwards Backend.Plays() holds the sounds of the last tick only.
  // Does nothing once the game has ended (JA in the exit dialog closed the form).
  // A picture that cannot be loaded on the load tick escapes as BitmapError.
  void Tick(int count = 1);
  // Ticks until TickCount reaches tickCount (or the game ends).
  void RunTo(int32_t tickCount);
  // The first full frame: the board of game type 3, no game running.
  void Load() { RunTo(LoadTick + 1); }
  // True once the form is closed: no tick runs any more.
  bool Ended() const { return Form.Closed(); }

  // The mouse, delivered to the form's handlers between ticks.
  void Move(int x, int y);
  void Press(TMouseButton button, bool ctrl = false);
  // For the left button, the platform's click event follows when a left press came before it.
  void Release(TMouseButton button);
  // Move, press left and release left.
  void Click(int x, int y);

  HeadlessBackend Backend;
  TForm1 Form{Backend};
  // Called after every tick that ran, for golden traces.
  std::function<void()> AfterTick;

  // Starts the game anew in this harness, as a new harness would start it (every table of the
  // game at its start, the form just created, no plays, a black page), keeping the pages the
  // form and the platform hold: the fuzzer starts a game for every input. Only while the game
  // has not ended; AfterTick stays.
  void Restart();

 private:
  bool leftPressed_ = false;  // a left press is waiting for its release (and click)
};

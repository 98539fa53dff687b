// The headless harness: the whole game on the headless platform, ticked and fed input events
// through the game's door exactly as the desktop platform feeds them. The runner, the tests and
// the benchmarks all drive the game through it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/shell/form.h"
#include "platform/file_storage.h"
#include "platform/headless/headless_backend.h"
#include "platform/input_event.h"

// The art is looked for beside the running program, as the game looks for it: the program's own
// path through /proc/self/exe, so it is found also when started through PATH; argv0 when the
// system does not tell.
void FindArtBesideThisProgram(const char* argv0 = "");

class THeadlessGame {
 public:
  // Brings every table back to its start and creates the form as the platform does; the first
  // tick is the first of the ten black ones. Without a seed the load tick seeds Random from the
  // clock, as the game does.
  // The winners are kept in ruzev.dat in the working directory unless storage is given; a given
  // storage outlives the game.
  THeadlessGame() : THeadlessGame(TGameOptions{}) {}
  explicit THeadlessGame(uint64_t seed);
  // The form gets these options, as an app gives them.
  explicit THeadlessGame(const TGameOptions& options);
  explicit THeadlessGame(TStorage& storage, const TGameOptions& options = {});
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

  // An input event, through the game's door between ticks.
  void Deliver(const TInputEvent& event);
  // The mouse as events through the door. A press or release happens where the pointer is; for
  // the left button the click follows a release when a left press came before it.
  void Move(int x, int y);
  void Press(TMouseButton button, bool ctrl = false);
  void Release(TMouseButton button);
  // Move, press left and release left.
  void Click(int x, int y);

 private:
  // Every table back at its start before the form is created, so the options it is given hold.
  struct TFreshStart {
    TFreshStart() { ResetAllState(); }
  };
  TFreshStart freshStart_;

 public:
  HeadlessBackend Backend;
  TFileStorage WorkingDirectory;  // the winners' place unless another storage is given

  // Starts the game anew in this harness, as a new harness would start it (every table of the
  // game at its start, the form just created, no plays, a black page), keeping the pages the
  // form and the platform hold: the fuzzer starts a game for every input. Only while the game
  // has not ended; AfterTick stays.
  void Restart();

 private:
  TStorage& storage_ = WorkingDirectory;

 public:
  TForm1 Form;
  // Called after every tick that ran, for golden traces.
  std::function<void()> AfterTick;
  // Called with every input event right before it goes through the door (a recorder).
  std::function<void(const TInputEvent&)> BeforeInput;
};

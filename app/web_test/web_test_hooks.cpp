// The test page's hook: ticks and mouse events in game pixels, one by one, as the headless
// runner's script gives them, and the state and the back buffer read back. Only the test page's
// bundle carries it, with the runner's JSON writer.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "app/replay/verify.h"
#include "app/runner/runner_state.h"
#include "app/web/web_game.h"
#include "engine/globals.h"
#include "engine/shell/input.h"

namespace {

// The test's ticks and mouse events reach only the test page.
bool TestDriving() {
  return !Stopped() && Game->testPage;
}

TMouseButton ButtonOf(int number) {
  if (number == 1) return TMouseButton::Middle;
  if (number == 2) return TMouseButton::Right;
  return TMouseButton::Left;
}

std::string State;  // the last state read by the test page
std::string Watched;  // the figures of the watched replay last read

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_test_tick(int count) {
  for (int i = 0; i < count && TestDriving(); ++i) {
    Game->testBackend.Recorder().ForgetPlays();
    RunTick();
  }
}

EMSCRIPTEN_KEEPALIVE void web_test_move(int x, int y) {
  if (TestDriving()) GiveInput(MoveEvent(x, y));
}

// A press and a release happen where the pointer is; the door adds the click after a left
// release, as for the player's pointer.
EMSCRIPTEN_KEEPALIVE void web_test_press(int button, int ctrl) {
  if (!TestDriving()) return;
  GiveInput(PressEvent(ButtonOf(button), MouseX, MouseY, ctrl != 0));
}

EMSCRIPTEN_KEEPALIVE void web_test_release(int button) {
  if (TestDriving()) GiveInput(ReleaseEvent(ButtonOf(button), MouseX, MouseY));
}

// The state as the headless runner writes it; any page may read it.
EMSCRIPTEN_KEEPALIVE const char* web_test_state() {
  if (Game == nullptr) return "{}";
  State = StateJson(Game->testBackend.Recorder());
  return State.c_str();
}

// The figures the watched replay has reached against its record's, as tarvolin-headless --verify
// writes them; "{}" when no replay plays. Once the replay has played every tick, its result is
// "match" or "mismatch".
EMSCRIPTEN_KEEPALIVE const char* web_test_watched() {
  if (Game == nullptr || !Game->watching) return "{}";
  TVerifyResult result;
  result.GameMode = Game->watched.Header.GameMode;
  result.Replayed = Game->player.Figures();
  result.Claimed = Game->watched.Close.Figures;
  result.End = Game->watched.Close.End;
  result.Result = result.Replayed == result.Claimed ? TVerifyResult::Outcome::Match
                                                    : TVerifyResult::Outcome::Mismatch;
  Watched = VerifyJson(result, Game->player.Done() ? "done" : "playing");
  return Watched.c_str();
}

// The last flipped frame, 800 x 600 RGBA.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_test_frame() {
  return Game->page.ShownRgba();
}

}  // extern "C"

// The test page's hook: ticks and mouse events in game pixels, one by one, as the headless
// runner's script gives them, and the state and the back buffer read back. Only the test page's
// bundle carries it, with the runner's JSON writer.
#include <emscripten.h>

#include <cstdint>
#include <string>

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

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_test_tick(int count) {
  for (int i = 0; i < count && TestDriving(); ++i) {
    Game->testBackend.Recorder().ForgetPlays();
    RunTick();
  }
}

EMSCRIPTEN_KEEPALIVE void web_test_move(int x, int y) {
  if (TestDriving()) DeliverInput(Game->form, MoveEvent(x, y));
}

// A press and a release happen where the pointer is; the door adds the click after a left
// release, as for the player's pointer.
EMSCRIPTEN_KEEPALIVE void web_test_press(int button, int ctrl) {
  if (!TestDriving()) return;
  DeliverInput(Game->form, PressEvent(ButtonOf(button), MouseX, MouseY, ctrl != 0));
}

EMSCRIPTEN_KEEPALIVE void web_test_release(int button) {
  if (TestDriving()) DeliverInput(Game->form, ReleaseEvent(ButtonOf(button), MouseX, MouseY));
}

// The state as the headless runner writes it; any page may read it.
EMSCRIPTEN_KEEPALIVE const char* web_test_state() {
  if (Game == nullptr) return "{}";
  State = StateJson(Game->testBackend.Recorder());
  return State.c_str();
}

// The last flipped frame, 800 x 600 RGBA.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_test_frame() {
  return Game->page.ShownRgba();
}

}  // extern "C"

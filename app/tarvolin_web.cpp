// tarvolin_web: the game in the browser. The page's script starts it, calls it when a tick may be
// due, for every pointer event and when another tab stored winners, and (on a test page) drives
// ticks and the mouse one by one and reads the state and the back buffer.
#include <emscripten.h>

#include <array>
#include <cstring>
#include <exception>
#include <string>

#include "app/runner_state.h"
#include "app/web/browser_storage.h"
#include "app/web/pointer_input.h"
#include "engine/globals.h"
#include "engine/shell/form.h"
#include "engine/shell/input.h"
#include "engine/ui/winners_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/letterbox.h"
#include "platform/tick_clock.h"
#include "platform/web/browser_platform.h"
#include "platform/web/browser_shelf.h"
#include "platform/web/text_storage.h"

namespace {

// On a test page the state's sounds are recorded as the headless runner records them, and the
// frame is shown on the canvas as always.
class TestPageBackend : public PlatformBackend {
 public:
  explicit TestPageBackend(BrowserPlatform& page) : page_(page) {}
  void Present(const PictureSurface& backBuffer) override { page_.Present(backBuffer); }
  void PlayWave(const TWave& wave, int volume, int pan) override {
    recorder_.PlayWave(wave, volume, pan);
    page_.PlayWave(wave, volume, pan);
  }
  void Close() override { page_.Close(); }
  uint64_t ClockSeed() override { return page_.ClockSeed(); }
  HeadlessBackend& Recorder() { return recorder_; }

 private:
  BrowserPlatform& page_;
  HeadlessBackend recorder_;
};

// A test page plays the game as it is, seeded by the test, whose settings start at their fixed
// values in every run. For the player, the settings of the last visit replace the start values
// on the load tick.
TGameOptions WebOptions(bool testPage, int seed, BrowserStorage& storage) {
  TGameOptions options;
  if (testPage) {
    options.FixedSeed = static_cast<uint64_t>(seed);
  } else if (const auto stored = storage.LoadSettings()) {
    TStartSettings settings;
    settings.SoundOn = static_cast<uint8_t>(stored->SoundOn);
    settings.SoundLevel = stored->SoundLevel;
    settings.LightLevel = stored->LightLevel;
    options.Settings = settings;
  }
  return options;
}

struct TWebGame {
  TWebGame(bool testPageGiven, int seed)
      : testPage(testPageGiven),
        local(shelf, testPage ? "tarvolin-test." : "tarvolin."),
        storage(local),
        testBackend(page),
        form(testPage ? static_cast<PlatformBackend&>(testBackend) : page, local,
             WebOptions(testPage, seed, storage)) {}

  bool testPage;  // ticks and mouse come from the test, not from the clock and the pointer
  BrowserPlatform page;
  TBrowserShelf shelf;
  TTextStorage local;      // the winners, which the game loads and saves itself, and the settings
  BrowserStorage storage;  // the settings
  TestPageBackend testBackend;
  TForm1 form;
  PointerInput pointer;
  TickClock clock{FrameTimer::IntervalMs};
  bool failed = false;
  std::string state;  // the last state read by the test page
};

// Made once when the page starts the game and kept for the page's life.
TWebGame* Game = nullptr;

bool Stopped() {
  return Game == nullptr || Game->failed || Game->form.Closed() || Game->page.Closed();
}

// The test's ticks and mouse events reach only the test page.
bool TestDriving() {
  return !Stopped() && Game->testPage;
}

TStoredSettings CurrentSettings() {
  return {SoundOn, SoundLevel, LightLevel};
}

// From the load tick on, every change of the player's settings is stored; the test page keeps
// none.
void KeepSettings() {
  if (Game->testPage || TickCount <= LoadTick) return;
  Game->storage.KeepSettings(CurrentSettings());
}

// One tick of the frame timer, then changed settings go to the browser's storage. A picture that
// cannot be loaded stops the game with a message.
void RunTick() {
  if (Stopped()) return;
  try {
    Game->form.DXTimer1Timer(0);
  } catch (const std::exception& failure) {
    Game->failed = true;
    BrowserPlatform::ReportFailure(failure.what());
    return;
  }
  KeepSettings();
}

TMouseButton ButtonOf(int number) {
  if (number == 1) return TMouseButton::Middle;
  if (number == 2) return TMouseButton::Right;
  return TMouseButton::Left;
}

}  // namespace

extern "C" {

// Creates the form. A test page seeds Random with `seed` on the load tick and keeps its stored
// data apart from the player's.
EMSCRIPTEN_KEEPALIVE void web_start(int testPage, int seed) {
  if (Game != nullptr) return;
  Game = new TWebGame(testPage != 0, seed);
  BrowserPlatform::PrepareWaves(Game->form.DXWaveList1);
  Game->form.FormCreate();
}

// Called by the page whenever a tick may be due: runs it when it is, with the desktop's rule (one
// interval apart, a late tick not made up, none while the page is hidden or without focus).
// Returns how long the page may wait before calling again; -1 when no tick is coming until
// something changes (the page calls again on any event).
EMSCRIPTEN_KEEPALIVE int web_run(double now, int active) {
  if (Stopped() || Game->testPage) return -1;
  const auto observe = [](double at, bool ticking) {
    Game->clock.Observe(static_cast<uint64_t>(at), ticking && Game->form.DXTimer1.Enabled(),
                        Game->form.DXTimer1.Restarts());
  };
  observe(now, active != 0);
  if (Game->clock.Due(static_cast<uint64_t>(now))) {
    Game->clock.TickStarted(static_cast<uint64_t>(now));
    RunTick();
    if (Stopped()) return -1;
    now = BrowserPlatform::NowMs();
    observe(now, active != 0);  // a timer switched on again during the tick starts its interval
  }
  return Game->clock.WaitMs(static_cast<uint64_t>(now));
}

// A pointer event of the page (kind 0 move, 1 press, 2 release), at a position in CSS pixels of a
// window of width x height CSS pixels.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int x, int y, int button, int ctrl, int width,
                                      int height) {
  if (Stopped() || kind < 0 || kind > 2) return;
  const TBrowserPointer pointer{
      static_cast<TPointerKind>(kind), x, y, button, ctrl != 0, width, height};
  TInputEvent event;
  if (Game->pointer.Translate(pointer, event)) DeliverInput(Game->form, event);
}

// Another tab stored something under key: when it is this game's winners, the next tick adds
// the ones this tab has not seen to its tables, so it shows what the other one saved.
EMSCRIPTEN_KEEPALIVE void web_storage_changed(const char* key) {
  if (Stopped()) return;
  if (std::strcmp(key, Game->local.KeyOf(WinnersFileName)) == 0) {
    Game->form.Request(TGameRequest::MergeStoredWinners);
  }
}

// Where the canvas lies in a window of width x height CSS pixels: left, top, width, height.
EMSCRIPTEN_KEEPALIVE const int* web_layout(int width, int height) {
  static std::array<int, 4> box{};
  const TLetterbox fit = FitPicture(width, height, DisplayWidth, DisplayHeight);
  box = {fit.Left, fit.Top, fit.Width, fit.Height};
  return box.data();
}

// THE TEST PAGE'S HOOK
// Ticks and mouse events in game pixels, one by one, as the headless runner's script gives them.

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
  Game->state = StateJson(Game->testBackend.Recorder());
  return Game->state.c_str();
}

// The last flipped frame, 800 x 600 RGBA.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_test_frame() {
  return Game->page.ShownRgba();
}

}  // extern "C"

int main() {
  // the page starts the game once it has read its address
  return 0;
}

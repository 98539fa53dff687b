// tarvolin_web: the game in the browser. The page's script starts it, calls it when a tick may be
// due, for every pointer event and when another tab stored winners. Every game is recorded and
// handed to the page, which keeps the records and can hand one back to be watched. The test
// page's bundle adds its hook (app/web_test) to drive ticks and the mouse one by one.
#include <emscripten.h>

#include <array>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "app/web/page_language.h"
#include "app/web/touch_reach.h"
#include "app/web/web_game.h"
#include "engine/globals.h"
#include "engine/shell/input.h"
#include "engine/ui/language.h"
#include "engine/ui/panel.h"
#include "engine/ui/winner_entry.h"
#include "engine/ui/winners_file.h"
#include "platform/letterbox.h"

namespace {

// A test page plays the game as it is, seeded by the test, whose settings start at their fixed
// values in every run. For the player, the settings of the last visit replace the start values
// on the load tick, and text over the board gets a shade beneath it.
// The language the page chose before it started the game (web_choose_language); the test page's
// game keeps the original texts unless the page asked for one.
int ChosenLanguage = OriginalTexts;

TGameOptions WebOptions(bool testPage, int seed, BrowserStorage& storage) {
  TGameOptions options;
  options.Language = ChosenLanguage;
  if (testPage) {
    options.FixedSeed = static_cast<uint64_t>(seed);
    return options;
  }
  // a player's first visit (no settings stored yet) starts with the guide; hints always
  options.Hints = true;
  options.ShadeUnderText = true;
  const auto stored = storage.LoadSettings();
  options.GuideAtStart = !stored.has_value();
  if (stored) {
    TStartSettings settings;
    settings.SoundOn = static_cast<uint8_t>(stored->SoundOn);
    settings.SoundLevel = stored->SoundLevel;
    settings.LightLevel = stored->LightLevel;
    options.Settings = settings;
  }
  return options;
}

}  // namespace

TWebGame::TWebGame(bool testPageGiven, int seed)
    : testPage(testPageGiven),
      local(shelf, testPage ? "tarvolin-test." : "tarvolin."),
      storage(local),
      gate(local),
      testBackend(page),
      form(testPage ? static_cast<PlatformBackend&>(testBackend) : page, gate,
           WebOptions(testPage, seed, storage)) {}

TWebGame* Game = nullptr;

bool Stopped() {
  return Game == nullptr || Game->failed || Game->form.Closed() || Game->page.Closed();
}

namespace {

TStoredSettings CurrentSettings() {
  return {SoundOn, SoundLevel, LightLevel};
}

// From the load tick on, every change of the player's settings is stored; the test page keeps
// none.
void KeepSettings() {
  if (Game->testPage || Game->watching || TickCount <= LoadTick) return;
  Game->storage.KeepSettings(CurrentSettings());
}

}  // namespace

// A game that closed since the last look is handed to the page at once, so the latest one can be
// watched right away: its bytes, its board (1..8) and its score.
EM_JS(void, PageKeepRecord, (const uint8_t* bytes, int length, int board, int score), {
  Module.tarvolinPage.keepRecord(HEAPU8.slice(bytes, bytes + length), board, score);
});

namespace {

void HandOverRecord() {
  TRecorder& recorder = Game->recorder;
  if (recorder.FinishedCount() == Game->recordsKept) return;
  Game->recordsKept = recorder.FinishedCount();
  if (!recorder.HasFinishedRecord()) return;
  const auto bytes = recorder.FinishedRecord();
  PageKeepRecord(bytes.data(), static_cast<int>(bytes.size()), static_cast<int>(GameMode),
                 static_cast<int>(recorder.FinishedClose().Figures.Score));
  recorder.ForgetFinishedRecord();
}

// The ticks of this frame of the watched record, at the pace the keys set; at its end the last
// picture stays.
void WatchFrame() {
  for (int ticks = Game->pace.TicksThisFrame(); ticks > 0 && !Game->player.Done(); --ticks) {
    Game->player.Tick();
  }
}

}  // namespace

void GiveInput(const TInputEvent& event) {
  if (Game->watching) return;
  RecordAndDeliver(Game->recorder, Game->form, event);
}

void DeliverWaitingInput() {
  TInputEvent event;
  while (Game->input.Take(event)) GiveInput(event);
}

void RunTick() {
  if (Stopped()) return;
  try {
    if (Game->watching) {
      WatchFrame();
    } else {
      Game->form.DXTimer1Timer(0);
      Game->recorder.AfterTick(Game->form);
      HandOverRecord();
    }
  } catch (const std::exception& failure) {
    Game->failed = true;
    BrowserPlatform::ReportFailure(failure.what());
    return;
  }
  KeepSettings();
  Game->input.TickSeen();
  DeliverWaitingInput();
}

extern "C" {

// Called by the page before web_start: asked is the address's ?lang= (may be empty), preferred
// the browser's navigator.languages joined by commas. A test page asks only through ?lang=.
EMSCRIPTEN_KEEPALIVE void web_choose_language(const char* asked, const char* preferred) {
  ChosenLanguage = PageLanguage(asked, preferred);
}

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
    const bool timer = Game->watching || Game->form.DXTimer1.Enabled();
    Game->clock.Observe(static_cast<uint64_t>(at), ticking && timer,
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
// window of width x height CSS pixels; touch when a finger made it. A finger's press while a
// column is carried lands on the one drop field within the finger's reach: the game first sees
// the pointer move there.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int x, int y, int button, int ctrl, int width,
                                      int height, int touch) {
  if (Stopped() || Game->watching || kind < 0 || kind > 2) return;
  const TBrowserPointer pointer{
      static_cast<TPointerKind>(kind), x, y, button, ctrl != 0, width, height};
  TInputEvent event;
  if (!Game->pointer.Translate(pointer, event)) return;
  if (touch != 0 && event.What == TInputEvent::Kind::Press && event.Button == TMouseButton::Left) {
    std::array<TPicturePoint, DropFieldCapacity> room;
    const int reach = FingerReachInPicture(FitPicture(width, height, DisplayWidth, DisplayHeight).Height);
    const TPicturePoint at =
        TouchPressPoint({event.X, event.Y}, reach, CarriedColumnTargets(room));
    if (at.X != event.X || at.Y != event.Y) {
      Game->input.Push(MoveEvent(at.X, at.Y));
      event.X = at.X;
      event.Y = at.Y;
    }
  }
  Game->input.Push(event);
  DeliverWaitingInput();
}

// Another tab stored something under key: when it is this game's winners, the next tick adds
// the ones this tab has not seen to its tables, so it shows what the other one saved.
EMSCRIPTEN_KEEPALIVE void web_storage_changed(const char* key) {
  if (Stopped() || Game->watching) return;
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

// The page is left (hidden for good, or closed): a running game's record closes as left and is
// handed over.
EMSCRIPTEN_KEEPALIVE void web_leave_game() {
  if (Stopped() || Game->watching) return;
  Game->recorder.CloseAsLeft();
  HandOverRecord();
}

// Room for a record's bytes that the page then hands to web_watch.
EMSCRIPTEN_KEEPALIVE uint8_t* web_record_buffer(int length) {
  if (Game == nullptr || length < 0) return nullptr;
  Game->incoming.assign(static_cast<std::size_t>(length), 0);
  return Game->incoming.data();
}

// Plays the record in web_record_buffer in place of the live game: the game's tables are taken
// over, a running game's record closes as left, no live input reaches the game and the winners
// table is not written until the page loads the live game again. Returns "" when it plays, else
// what is wrong with the record.
EMSCRIPTEN_KEEPALIVE const char* web_watch() {
  static std::string problem;
  if (Stopped()) return "the game has stopped";
  TDecodedRecord decoded;
  const TRecordError error = DecodeRecord(Game->incoming, decoded);
  if (!error.Ok()) {
    problem = error.What;
    return problem.c_str();
  }
  if (!Game->watching) {
    Game->recorder.CloseAsLeft();
    HandOverRecord();
  }
  Game->watched = std::move(decoded);
  Game->gate.Close(true);
  Game->watching = true;
  Game->pace = TWatchPace();
  if (!Game->player.Start(Game->form, Game->watched)) {
    problem = Game->player.Problem();
    return problem.c_str();
  }
  Game->recorder.Resync();
  return "";
}

// A key of the page while a replay plays (TWatchKey: 0 pause, 1 step, 2 faster, 3 slower,
// 4 restart).
EMSCRIPTEN_KEEPALIVE void web_watch_key(int key) {
  if (Stopped() || !Game->watching || key < 0 || key > static_cast<int>(TWatchKey::Restart)) return;
  const auto watchKey = static_cast<TWatchKey>(key);
  Game->pace.Key(watchKey);
  if (watchKey == TWatchKey::Restart && !Game->player.Start(Game->form, Game->watched)) {
    Game->failed = true;
    BrowserPlatform::ReportFailure(Game->player.Problem().c_str());
  }
}

// What the page shows of the replay: watching (0 or 1), paused, the speed in quarters, the
// ticks played and the record's ticks.
EMSCRIPTEN_KEEPALIVE const int* web_watch_status() {
  static std::array<int, 5> status{};
  if (Game == nullptr || !Game->watching) {
    status = {};
  } else {
    status = {1, Game->pace.Paused() ? 1 : 0, Game->pace.Quarters(),
              static_cast<int>(Game->player.TicksPlayed()),
              static_cast<int>(Game->player.TotalTicks())};
  }
  return status.data();
}

// The game type being played or last chosen (1..8), for the page's leaderboard; 0 before the
// load tick has set one up.
EMSCRIPTEN_KEEPALIVE int web_game_type() {
  return Game == nullptr ? 0 : static_cast<int>(GameMode);
}

// The menu's name of that game type in the game's language, Windows-1252 as the game draws it.
EMSCRIPTEN_KEEPALIVE const char* web_game_type_name() {
  static std::string name;
  name.assign(Game == nullptr ? std::string_view() : GameTypeName(static_cast<int>(GameMode)));
  return name.c_str();
}

// The name last typed in the winner entry ("" when none was typed), which the page offers as the
// name its leaderboard shows.
EMSCRIPTEN_KEEPALIVE const char* web_player_name() {
  static std::string name;
  name.assign(PlayerName.View());
  return name.c_str();
}

}  // extern "C"

int main() {
  // the page starts the game once it has read its address
  return 0;
}

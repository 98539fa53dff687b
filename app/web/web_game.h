// The game in the browser, as the players' page and the test page share it: the form on the
// browser's platform, the stored data, the pointer and the tick clock. Made once when the page
// starts the game.
#pragma once

#include <cstdint>
#include <vector>

#include "app/replay/player.h"
#include "app/replay/recorder.h"
#include "app/web/browser_storage.h"
#include "app/web/pointer_input.h"
#include "app/web/web_watch.h"
#include "engine/shell/form.h"
#include "platform/headless/headless_backend.h"
#include "platform/input_queue.h"
#include "platform/tick_clock.h"
#include "platform/web/browser_platform.h"
#include "platform/web/browser_shelf.h"
#include "platform/web/text_storage.h"

// On a test page the state's sounds are recorded as the headless runner records them, and the
// frame is shown on the canvas as always and kept whole in RGBA for the test to read.
class TestPageBackend : public PlatformBackend {
 public:
  explicit TestPageBackend(BrowserPlatform& page) : page_(page) {}
  void Present(const PictureSurface& backBuffer) override {
    page_.Present(backBuffer);
    page_.KeepRgba(backBuffer);
  }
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

struct TWebGame {
  // A test page seeds Random with seed on the load tick and keeps its stored data apart from
  // the player's.
  TWebGame(bool testPageGiven, int seed);

  bool testPage;  // ticks and mouse come from the test, not from the clock and the pointer
  BrowserPlatform page;
  TBrowserShelf shelf;
  TTextStorage local;      // the winners, which the game loads and saves itself, and the settings
  BrowserStorage storage;  // the settings
  TWatchGate gate;         // the game's storage: closed while a replay plays
  TestPageBackend testBackend;
  TForm1 form;
  PointerInput pointer;
  TInputQueue input;  // the player's pointer events; a fast tap is seen by a tick before its release
  TickClock clock{FrameTimer::IntervalMs};
  bool failed = false;

  // Every game is recorded; the page keeps each finished record (web_record_kept).
  TRecorder recorder;
  uint32_t recordsKept = 0;
  // A record the page watches: while one plays, no live input reaches the game.
  std::vector<uint8_t> incoming;  // the bytes the page hands over (web_record_buffer)
  TDecodedRecord watched;
  TReplayPlayer player;
  TWatchPace pace;
  bool watching = false;
};

// The game of this page, made by web_start; nullptr before.
extern TWebGame* Game;

// True before the start and once the game can tick no more (left, or a picture failed to load).
bool Stopped();
// One tick of the frame timer, then changed settings go to the browser's storage. A picture that
// cannot be loaded stops the game with a message.
void RunTick();
// Hands every pointer event the input queue lets through now to the game's door, in order, and
// to the recorder. While a replay plays they are dropped.
void DeliverWaitingInput();
// One live input event, recorded and delivered; nothing while a replay plays.
void GiveInput(const TInputEvent& event);

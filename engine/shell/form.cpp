// The frame loop: every tick of the frame timer clears the picture, runs the current screen's
// logic, draws the scene, plays the tick's sounds and flips. The eleventh tick loads the game.
#include "engine/shell/form.h"

#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/rules/popups.h"
#include "engine/rules/settling.h"
#include "engine/rules/store.h"
#include "engine/shell/assets.h"
#include "engine/shell/drawing.h"
#include "engine/shell/lighting.h"
#include "engine/shell/screen_cover.h"
#include "engine/shell/sound.h"
#include "engine/shell/waves.h"
#include "engine/ui/buttons.h"
#include "engine/ui/help.h"
#include "engine/ui/info.h"
#include "engine/ui/notice.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"
#include "engine/ui/winner_entry.h"
#include "engine/ui/winners_file.h"
#include "engine/world/layouts.h"
#include "engine/world/pool.h"
#include "engine/world/update.h"
#include "platform/speed_paths.h"

namespace {

// The options of the form that exists; they go with it.
TGameOptions Options;

}  // namespace

const TGameOptions& GameOptions() {
  return Options;
}

TForm1::TForm1(PlatformBackend& backend, TStorage& storage, TGameOptions options)
    : DXDraw1(backend), DXSound1(backend), backend_(backend), storage_(storage) {
  Form1 = this;
  Options = options;
  UseWinnersStorage(storage_);
  // a form made to run the rules alone never plays a sound; building the waves would be most of
  // the time a short replay with the rules alone takes
  if (!options.RulesOnly) BuildWaves(DXWaveList1);
}

TForm1::~TForm1() {
  ForgetWinnersStorage(storage_);
  if (Form1 != this) return;
  Form1 = nullptr;
  Options = {};
}

void TForm1::FormCreate() {
  TickCount = 0;
  DXTimer1.Enable();
}

void TForm1::DXTimer1Timer(int /*lagCount*/) {
  if (closed_) return;
  // from the load tick on, drawing the floor clears the screen: every pixel is floor or cleared
  if (TickCount < LoadTick) {
    if (!Options.RulesOnly) DXDraw1.Fill(ClearColour);
    ForgetRequests();  // no game to act on yet
  }
  if (TickCount == LoadTick) {
    // The timer stands still while loading, so the load does not count as a late tick.
    DXTimer1.Disable();
    SetScreenSize(DXDraw1.Width(), DXDraw1.Height());
    FirstTimeInit(Options.FixedSeed ? *Options.FixedSeed : backend_.ClockSeed());
    NewGame();
    if (!Options.RulesOnly) LoadAssets();
    DXTimer1.Enable();
  }
  if (TickCount >= LoadTick) {
    ResetAllocCursor();
    ResetTextQueue();
    ResetLights();
    CarryOutRequests();
    RunScreen();
    DrawControlPanel();
    // read again: the screen routines and the panel may have switched screens
    if (Screen == ScreenGame) CarriedColumnStep();
    UpdateObjects();
    ForgetClick();
    UpdateShake();
    if (!Options.RulesOnly) {
      DrawFloor();
      DrawObjects();
      DrawTextQueue();
      if (SoundOn == 1) PlaySounds(DXWaveList1, DXSound1);
    }
    ClearSoundTriggers();  // a sound raised while sound is off is dropped, not kept
    if (QuitRequested == 1) DXTimer1.Disable();
  }
  if (!Options.RulesOnly) DXDraw1.Flip();
  ++TickCount;
  if (QuitRequested == 1) {
    DXDraw1.Release();
    Close();
  }
}

void TForm1::Close() {
  closed_ = true;
  backend_.Close();
}

// ---------------------------------------------------------------------------------------------
// REQUESTS
// The apps' requests wait in a small fixed queue and are carried out at one point of the tick,
// so they meet the game in the same state a click between two ticks does.

bool TForm1::Request(TGameRequest request, char letter) {
  if (request == TGameRequest::Leave) {
    leaveRequested_ = true;
    return true;
  }
  if (requestCount_ == RequestCapacity) return false;
  requests_[static_cast<size_t>(requestCount_++)] = {request, letter};
  return true;
}

void TForm1::CarryOutRequests() {
  for (int i = 0; i < requestCount_; ++i) {
    const TQueuedRequest& request = requests_[static_cast<size_t>(i)];
    switch (request.What) {
      case TGameRequest::Exit:
        ExitAction();
        break;
      case TGameRequest::TypeLetter:
        TypeLetter(request.Letter);
        break;
      case TGameRequest::EraseLetter:
        EraseLetter();
        break;
      case TGameRequest::ConfirmWinner:
        if (Screen == ScreenWinnerEntry) ConfirmWinner();
        break;
      case TGameRequest::MergeStoredWinners:
        // a winner being entered waits: its save merges the latest tables anyway, and a merge
        // now could move the place it is shown on
        if (Screen != ScreenWinnerEntry) MergeStoredWinners();
        break;
      case TGameRequest::Leave:
        break;  // kept apart, never queued
    }
  }
  requestCount_ = 0;
  if (leaveRequested_) QuitRequested = 1;
  leaveRequested_ = false;
}

void TForm1::ForgetRequests() {
  requestCount_ = 0;
  leaveRequested_ = false;
}

void TForm1::ForgetInput() {
  ForgetRequests();
  leftPressWaiting_ = false;
}

void TForm1::FixSeed(uint64_t seed) {
  if (TickCount <= LoadTick) Options.FixedSeed = seed;
}

void TForm1::PlayRulesOnly() {
  Options.RulesOnly = true;
}

void TForm1::ShowPausePicture() {
  DrawPauseOverlay();
  DXDraw1.Flip();
}

// ---------------------------------------------------------------------------------------------
// START AND RESET

void FirstTimeInit(uint64_t seed) {
  InitSharedGlobals();
  RandomSeed(seed);
  FreeAllObjects();
  ClearScorePopups();
  LoadWinners();
  if (Options.Settings) {
    const TStartSettings& kept = *Options.Settings;
    SoundOn = kept.SoundOn;
    SoundLevel = kept.SoundLevel;
    LightLevel = kept.LightLevel;
    GameMode = kept.GameMode;
  }
}

void ResetAllState() {
  TickCount = 0;
  Options = {};
  if (Form1 != nullptr) Form1->ForgetInput();
  ResetSharedGlobals();
  ResetAssets();
  ForgetCover();
  ResetShake();
  ResetLights();
  ResetFloor();
  ForgetLightShares();
  SetSpeedPaths(TSpeedPaths::All);
  ResetSound();
  ResetPool();
  ResetStore();
  ResetGameCounters();
  ResetSettling();
  ResetScorePopups();
  ResetTextQueue();
  ClearTypedName();
  ResetNotices();
  ResetWinnersFile();
}

void RunScreen() {
  // each test reads Screen anew: a switch to a higher screen runs that screen in this tick
  if (Screen == ScreenGame) GameScreen();
  if (Screen == ScreenHelp) HelpScreen();
  if (Screen == ScreenInfo) InfoScreen();
  if (Screen == ScreenWinnerEntry) WinnerEntryScreen();
}

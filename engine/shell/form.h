// The main form: it carries the drawing surface, the frame timer and the sound device, and its
// handlers are the only way in for the platform: the timer tick and the four mouse events (which
// the platforms reach through DeliverInput), and the requests the apps make between ticks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/globals.h"
#include "platform/components.h"
#include "platform/input_event.h"
#include "platform/storage.h"

struct TShiftState {
  bool Ctrl = false;
};

// The settings an app keeps between runs, put back at the end of FirstTimeInit in place of the
// fixed start values.
struct TStartSettings {
  uint8_t SoundOn = 1;
  int32_t SoundLevel = StartSoundLevel;
  int32_t LightLevel = StartLightLevel;
  int32_t GameMode = StartGameMode;
};

// What the app that creates the form asks of the game beyond the game itself. The defaults are
// the exact game: Random seeded from the platform's clock, the fixed start settings, the SOUND
// button always showing its level.
struct TGameOptions {
  // The load tick seeds Random with this instead of the clock (tests, the runner, test pages).
  std::optional<uint64_t> FixedSeed;
  // Put back by the load tick after FirstTimeInit.
  std::optional<TStartSettings> Settings;
  // While sound is switched off, the SOUND button shows "AUS" in place of its level.
  bool SoundOffShown = false;
  // A tick runs the game's rules alone: no art is loaded, nothing is drawn, lit or flipped, no
  // sound is played (the tick's sound triggers are still dropped). For the fuzzer and for
  // verifying replays. A form created with it builds no waves, so it stays silent even after
  // ResetAllState.
  bool RulesOnly = false;
};

// What an app asks the game to do on a player's behalf outside the mouse (the desktop's keys and
// window). The form carries requests out in its next tick, in the order they came, right before
// the current screen runs, as if they had happened just before that tick.
enum class TGameRequest {
  Exit,           // EXIT's action: the exit dialog opens (not on the winner entry)
  TypeLetter,     // the winner entry: a letter A..Z is appended as a click on it would
  EraseLetter,    // the winner entry: the last letter is removed
  ConfirmWinner,  // the ENTER button's action, on the winner entry only
  // another game saved winners (another tab of the web page): those not seen yet join the
  // tables, except on the winner entry
  MergeStoredWinners,
  Leave,          // the game is left as by JA: this tick is the last
};

class TForm1 {
 public:
  // Creates the components; the waves are built into the program and exist from here on. The
  // winners are kept in storage, which outlives the form. The options hold from here until the
  // form goes (or ResetAllState).
  TForm1(PlatformBackend& backend, TStorage& storage, TGameOptions options = {});
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  DrawingSurface DXDraw1;
  FrameTimer DXTimer1;
  SoundDevice DXSound1;
  WaveList DXWaveList1;

  // The platform calls FormCreate once after creating the form.
  void FormCreate();
  // One tick: one frame of the game. Missed intervals (lagCount) are ignored.
  void DXTimer1Timer(int lagCount);

  void DXDraw1MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void DXDraw1MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void DXDraw1MouseMove(TShiftState shift, int x, int y);
  void DXDraw1Click();

  // Queues a request for the next tick; letter is the letter of TypeLetter. False when the queue
  // is full and the request is dropped; Leave is always kept. Ticks before the load tick drop
  // the requests: there is no game yet to act on.
  bool Request(TGameRequest request, char letter = 0);
  // The load tick seeds Random with seed; no effect once the load tick has run.
  void FixSeed(uint64_t seed);
  // From now on (until ResetAllState) the ticks run the rules alone, as TGameOptions::RulesOnly.
  void PlayRulesOnly();
  // A left release from now on is not followed by the click of an earlier press (a desktop pause
  // swallows clicks).
  void ForgetLeftPress() { leftPressWaiting_ = false; }
  // A left press reached the form and its release will be followed by the click.
  bool LeftPressWaiting() const { return leftPressWaiting_; }
  // The shown frame dimmed with the pause notice over it, flipped; the next tick draws over it.
  void ShowPausePicture();
  // No request waiting, no left press waiting for its click: as the form was created.
  void ForgetInput();

  // The form was closed: the program ends.
  bool Closed() const { return closed_; }

 private:
  friend void DeliverInput(TForm1& form, const TInputEvent& event);

  static constexpr int RequestCapacity = 16;  // far more keys than come between two ticks
  struct TQueuedRequest {
    TGameRequest What = TGameRequest::Exit;
    char Letter = 0;
  };

  void CarryOutRequests();
  void ForgetRequests();
  void Close();

  PlatformBackend& backend_;
  TStorage& storage_;
  bool closed_ = false;
  // a left press reached the form; its release is followed by the click
  bool leftPressWaiting_ = false;
  std::array<TQueuedRequest, RequestCapacity> requests_{};
  int requestCount_ = 0;
  bool leaveRequested_ = false;
};

// The one main form; set while it exists.
inline TForm1* Form1 = nullptr;

// Ticks since the form was created; the load runs on the tick that finds it at 10.
inline int32_t TickCount = 0;
inline constexpr int32_t LoadTick = 10;

// The options of the form that exists (the defaults when none does or after ResetAllState).
const TGameOptions& GameOptions();

// The load tick: the fixed start values, Random seeded with seed (the platform's clock or the
// fixed seed), the pool and pop-ups empty, the winners read; then the options' settings, if any.
void FirstTimeInit(uint64_t seed);
// Brings every table of the game back to its state at program start, the options to their
// defaults and the form's input to none waiting (the form, the loaded executable path and the
// waves stay): the headless harness and the tests start from here.
void ResetAllState();
void RunScreen();

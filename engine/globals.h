// Shared globals and helpers: the values every subsystem reads, and the one random generator.
#pragma once

#include <array>
#include <cstdint>

#include "engine/text1252.h"

// Game types, places in the winners tables.
inline constexpr int GameTypeCount = 8;
inline constexpr int WinnerPlaces = 5;

// The screen shown in the main area.
enum : int32_t { ScreenGame = 1, ScreenHelp = 2, ScreenInfo = 3, ScreenWinnerEntry = 4 };

// The settings FirstTimeInit starts every run with.
inline constexpr int32_t StartSoundLevel = 35000;
inline constexpr int32_t StartLightLevel = 25000;
inline constexpr int32_t StartGameMode = 3;

// Shared globals. All start at zero; FirstTimeInit and NewGame give them their values through the
// routines below, and only the mouse handlers, the screens and the buttons change them in play.
inline int32_t Screen = 0;
inline int32_t GameMode = 0;
inline int32_t MouseX = 0;
inline int32_t MouseY = 0;
inline uint8_t LeftButton = 0;
inline uint8_t RightButton = 0;
inline uint8_t Clicked = 0;
inline uint8_t GameRunning = 0;
inline uint8_t GameEnded = 0;
inline int32_t Score = 0;
inline uint8_t SoundOn = 0;
inline int32_t SoundLevel = 0;
inline int32_t LightLevel = 0;
inline uint8_t DialogOpen = 0;
inline uint8_t QuitRequested = 0;
inline int32_t ScreenWidth = 0;
inline int32_t ScreenHeight = 0;

// A point of the screen in pixels, y growing downward.
struct TScreenPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TScreenPoint&, const TScreenPoint&) = default;
};

// Strict bounds: a pointer on an edge is outside.
inline bool MouseInside(int left, int top, int right, int bottom) {
  return left < MouseX && MouseX < right && top < MouseY && MouseY < bottom;
}

// Winners tables, [game type 1..8][place 1..5]; place 1 is the best. Index 0 is unused.
inline constexpr int WinnerNameCapacity = 8;
using TWinnerName = TShortString<WinnerNameCapacity>;
inline std::array<std::array<TWinnerName, WinnerPlaces + 1>, GameTypeCount + 1> WinnerNames{};
inline std::array<std::array<int32_t, WinnerPlaces + 1>, GameTypeCount + 1> WinnerScores{};

// Program start: every shared global and both winners tables back to zero, and the random
// generator to its unseeded state.
void ResetSharedGlobals();
// FirstTimeInit: sound and light at their middle settings, the mouse in the middle of the screen,
// no dialog, game type 3.
void InitSharedGlobals();
// NewGame: no game running, score 0, the game screen, the dialog closed, and no click or left
// press pending, so a held START acts once: only a new press sets LeftButton again.
void ResetSharedGameValues();
// The load tick: the size of the drawing surface.
void SetScreenSize(int32_t width, int32_t height);
// The end of a tick's logic: every logic routine of this tick has seen the click.
inline void ForgetClick() {
  Clicked = 0;
}

// The one random generator (a 64-bit permuted congruential generator): small, fast, seedable.
void RandomSeed(uint64_t seed);
// A uniformly drawn integer 0..n - 1; 0 when n < 1.
int32_t Random(int32_t n);
// The generator's whole state: a replay puts it back to go on exactly where a game went on.
uint64_t RandomGeneratorState();
void SetRandomGeneratorState(uint64_t state);

// START actions since program start; a recorder notices a new game by it.
inline uint32_t GamesStarted = 0;

// Test support: the whole game on the headless platform, driven tick by tick.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/harness/headless_game.h"
#include "engine/globals.h"
#include "engine/shell/assets.h"
#include "engine/ui/text.h"

// A test's game: the headless harness with Random seeded (1 unless the test says otherwise). Ticks
// and mouse events are driven by the test; the art is found beside the test program, so tests may
// run from any directory.
class TestGame : public THeadlessGame {
 public:
  explicit TestGame(uint64_t seed = 1) : THeadlessGame(seed) { FindArtBesideThisProgram(); }
  // The options as an app gives them; a test that wants Random seeded says so in them.
  explicit TestGame(const TGameOptions& options) : THeadlessGame(options) {
    FindArtBesideThisProgram();
  }
  // The mouse to a place the engine names (ButtonCentre, MenuEntryCentre, LetterCentre).
  void Move(TScreenPoint place) { THeadlessGame::Move(place.X, place.Y); }
  void Click(TScreenPoint place) { THeadlessGame::Click(place.X, place.Y); }
  using THeadlessGame::Click;
  using THeadlessGame::Move;
};

// The queue entry that leads text queued at (x, y) in font with this strength, or 0 when this
// tick's queue holds no such text: every character's glyph and position is compared.
inline int FindQueuedText(int x, int y, int font, std::string_view text, int strength = 0) {
  const bool large = font == FontMediumGreen || font == FontLargeGold || font == FontMediumBlue;
  const int advance = FontAdvance(font);
  const auto matches = [&](int e, int16_t glyph, int glyphX) {
    return TextQueue.Glyph[e] == glyph && TextQueue.GlyphX[e] == glyphX &&
           TextQueue.GlyphY[e] == y && TextQueue.Font[e] == font &&
           TextQueue.AddStrength[e] == strength;
  };
  const int length = static_cast<int>(text.size());
  for (int first = 1; first + length <= TextCount; ++first) {
    bool whole = matches(first, 0, x);
    for (int k = 1; whole && k <= length; ++k) {
      const auto ch = static_cast<unsigned char>(text[k - 1]);
      whole = matches(first + k, large ? LargeFontGlyph(ch) : SmallFontGlyph(ch), x + k * advance);
    }
    if (whole) return first;
  }
  return 0;
}

// Runs a test in a fresh empty working directory, for the files the game reads and writes there;
// the old working directory comes back and the directory is removed at the end. The process id
// in the name keeps tests that run side by side apart.
class TempWorkingDirectory {
 public:
  explicit TempWorkingDirectory(std::string_view name)
      : previous_(std::filesystem::current_path()),
        path_(std::filesystem::temp_directory_path() /
              (std::string(name) + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~TempWorkingDirectory() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  TempWorkingDirectory(const TempWorkingDirectory&) = delete;
  TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Legibility of the game's text in real frames: every glyph drawn in a frame stands out from what
// lies around its strokes by at least 4.5:1, on several boards, on every screen and at the
// lowest, the first and the highest LICHT, and with the shade the apps turn on at every LICHT
// step. The highlighted letter of the winner entry reads brighter than its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/shell/assets.h"
#include "engine/shell/drawing.h"
#include "engine/ui/buttons.h"
#include "engine/ui/notice.h"
#include "engine/ui/text.h"
#include "engine/ui/winner_entry.h"
#include "engine/world/layouts.h"
#include "tests/support/test_support.h"

namespace {

constexpr double MinimumContrast = 4.5;

// Relative luminance (sRGB) of a 16-bit pixel, each channel widened as the runner's PNG does.
double ComputeLuminance(TPixel p) {
  const auto linear = [](unsigned value, int bits) {
    const unsigned wide = (value << (8 - bits)) | (value >> (2 * bits - 8));
    const double c = wide / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(p >> 11, 5) + 0.7152 * linear((p >> 5) & 63u, 6) +
         0.0722 * linear(p & 31u, 5);
}

// Looked up: the shaded test judges thousands of frames.
double Luminance(TPixel p) {
  static const std::vector<double> table = [] {
    std::vector<double> all(65536);
    for (size_t at = 0; at < all.size(); ++at) all[at] = ComputeLuminance(static_cast<TPixel>(at));
    return all;
  }();
  return table[p];
}

double ContrastRatio(double lighter, double darker) {
  if (lighter < darker) std::swap(lighter, darker);
  return (lighter + 0.05) / (darker + 0.05);
}

// Ink is the bright part of a glyph; its dark rim and the key are not.
constexpr double InkLuminance = 0.06;

struct TCell {
  int Left, Top, Size;
};

TCell CellOf(int e) {
  const int size = FontCellSize(TextQueue.Font[e]);
  const int g = TextQueue.Glyph[e] - 1;
  return {(g % 10) * size, (g / 10) * size, size};
}

bool Drawn(int e) {
  return TextQueue.Glyph[e] >= 1 && FontSheet(TextQueue.Font[e]) != nullptr;
}

// The glyph of entry e as drawn: the mean luminance of its ink and of the ring of pixels that
// touch the ink (its rim, or whatever lies under it where it has none).
struct TGlyphLook {
  double Ink = 0;
  double Ring = 0;
  bool HasInk = false;  // the space is a drawn cell without ink
  double Contrast() const { return ContrastRatio(Ink, Ring); }
};

TGlyphLook LookOf(const PictureSurface& frame, int e) {
  const PictureSurface& sheet = *FontSheet(TextQueue.Font[e]);
  const TCell cell = CellOf(e);
  const int x0 = TextQueue.GlyphX[e], y0 = TextQueue.GlyphY[e];
  // the ink of the cell, looked at once: the ring's test asks for every pixel nine times
  std::vector<bool> ink(static_cast<size_t>(cell.Size) * cell.Size);
  for (int y = 0; y < cell.Size; ++y) {
    for (int x = 0; x < cell.Size; ++x) {
      const TPixel p = sheet.At(cell.Left + x, cell.Top + y);
      ink[static_cast<size_t>(y) * cell.Size + x] =
          p != sheet.TransparentPixel() && Luminance(p) >= InkLuminance;
    }
  }
  const auto isInk = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= cell.Size || y >= cell.Size) return false;
    return static_cast<bool>(ink[static_cast<size_t>(y) * cell.Size + x]);
  };
  const auto onScreen = [&](int x, int y) {
    return x0 + x >= 0 && y0 + y >= 0 && x0 + x < frame.Width() && y0 + y < frame.Height();
  };
  double inkSum = 0, ring = 0;
  int inkCount = 0, ringCount = 0;
  for (int y = -1; y <= cell.Size; ++y) {
    for (int x = -1; x <= cell.Size; ++x) {
      if (!onScreen(x, y)) continue;
      const double l = Luminance(frame.At(x0 + x, y0 + y));
      if (isInk(x, y)) {
        inkSum += l;
        ++inkCount;
        continue;
      }
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) touches = touches || isInk(x + dx, y + dy);
      }
      if (touches) {
        ring += l;
        ++ringCount;
      }
    }
  }
  if (inkCount == 0) return {};
  return {inkSum / inkCount, ringCount > 0 ? ring / ringCount : 0, true};
}

// The worst glyph of the last frame: entries covered by a later glyph are judged by that one.
struct TWorst {
  double Contrast = 1e9;
  std::string Where;
};

// With TARVOLIN_FRAME_DIR set, every judged frame is also written there as a PPM picture, for
// looking at it.
void KeepFrame(const PictureSurface& frame, const std::string& scene) {
  const char* dir = std::getenv("TARVOLIN_FRAME_DIR");
  if (dir == nullptr) return;
  std::string name = scene;
  std::replace(name.begin(), name.end(), ' ', '-');
  std::replace(name.begin(), name.end(), ',', '-');
  FILE* file = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
  if (file == nullptr) return;
  std::fprintf(file, "P6 %d %d 255\n", frame.Width(), frame.Height());
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      const TPixel p = frame.At(x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>((p >> 11) << 3),
                                    static_cast<unsigned char>(((p >> 5) & 63u) << 2),
                                    static_cast<unsigned char>((p & 31u) << 3)};
      std::fwrite(rgb, 1, 3, file);
    }
  }
  std::fclose(file);
}

// For every pixel of the frame, the last drawn entry whose cell covers it (0 for none): an entry
// is covered by a later glyph when any pixel of its cell has a later owner.
struct TOwners {
  std::vector<int> Owner;
  int Width = 0, Height = 0;
  template <typename TVisit>
  void ForCell(int e, TVisit visit) {
    const int size = FontCellSize(TextQueue.Font[e]);
    for (int y = std::max(0, +TextQueue.GlyphY[e]);
         y < std::min(Height, TextQueue.GlyphY[e] + size); ++y) {
      for (int x = std::max(0, +TextQueue.GlyphX[e]);
           x < std::min(Width, TextQueue.GlyphX[e] + size); ++x) {
        visit(Owner[static_cast<size_t>(y) * Width + x]);
      }
    }
  }
};

bool CoveredLater(TOwners& owners, int e) {
  bool covered = false;
  owners.ForCell(e, [&](int owner) { covered = covered || owner > e; });
  return covered;
}

void JudgeFrame(const PictureSurface& frame, const std::string& scene, TWorst& worst) {
  KeepFrame(frame, scene + " " + std::to_string(LightLevel));
  TOwners owners{std::vector<int>(static_cast<size_t>(frame.Width()) * frame.Height(), 0),
                 frame.Width(), frame.Height()};
  for (int e = 1; e <= TextCount; ++e) {
    if (Drawn(e)) owners.ForCell(e, [e](int& owner) { owner = e; });
  }
  for (int e = 1; e <= TextCount; ++e) {
    if (!Drawn(e)) continue;
    if (CoveredLater(owners, e)) continue;
    // The name's underline is added at half strength and cannot darken what lies under it;
    // it marks the places of the letters and is not read.
    if (TextQueue.AddStrength[e] > 0 && TextQueue.Glyph[e] == LargeFontGlyph('_')) continue;
    const TGlyphLook look = LookOf(frame, e);
    if (!look.HasInk) continue;
    const double contrast = look.Contrast();
    if (contrast < worst.Contrast) {
      char where[160];
      std::snprintf(where, sizeof where, "%s: font %d glyph %d at (%d, %d), %.2f:1", scene.c_str(),
                    TextQueue.Font[e], TextQueue.Glyph[e], TextQueue.GlyphX[e], TextQueue.GlyphY[e],
                    contrast);
      worst = {contrast, where};
    }
  }
}

// Holds the left button over button id for one tick, then lets go for one tick.
void PressButton(TestGame& game, int id) {
  game.Move(ButtonCentre(id));
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
  game.Tick();
}

constexpr int StoreFillTicks = 450;  // the first store rows have filled by then

class LegibilityTest : public testing::TestWithParam<int32_t> {};

// Every screen of a running game on several boards, with the store filling up.
TEST_P(LegibilityTest, EveryGlyphStandsOutFromWhatLiesAroundIt) {
  TWorst worst;
  for (const int type : {1, 5}) {  // three broad bands, and one long slanted band
    TestGame game(static_cast<uint64_t>(type));
    game.Load();
    LightLevel = GetParam();
    GameMode = type;
    NewGame();
    PressButton(game, ButtonStart);
    game.Move(700, 300);
    game.Tick(StoreFillTicks);
    const std::string board = "type " + std::to_string(type);
    JudgeFrame(game.Backend.LastFrame(), board + " game", worst);

    PressButton(game, ButtonHilfe);
    JudgeFrame(game.Backend.LastFrame(), board + " help", worst);
    PressButton(game, ButtonInfo);
    JudgeFrame(game.Backend.LastFrame(), board + " info", worst);
    PressButton(game, ButtonSpiel);
    PressButton(game, ButtonExit);
    game.Move(700, 300);
    game.Tick();
    JudgeFrame(game.Backend.LastFrame(), board + " dialog", worst);
  }
  std::printf("LICHT %d: worst %s\n", GetParam(), worst.Where.c_str());
  EXPECT_GE(worst.Contrast, MinimumContrast) << worst.Where;
}

// The winner entry after a game on a full board, for a new first place and for a lower place,
// with the mouse over a letter.
TEST_P(LegibilityTest, WinnerEntryStandsOutOverTheEndedGame) {
  TWorst worst;
  for (const int32_t score : {5000, 15}) {
    TestGame game(7);
    game.Load();
    LightLevel = GetParam();
    PressButton(game, ButtonStart);
    game.Move(700, 300);
    game.Tick(StoreFillTicks);
    WinnerScores[GameMode][1] = 100;
    for (int place = 2; place <= WinnerPlaces; ++place) WinnerScores[GameMode][place] = 10;
    Score = score;
    GameEnded = 1;
    WinnerInserted = 0;
    NewPlace = 0;
    ClearTypedName();
    Screen = ScreenWinnerEntry;
    game.Move(LetterCentre(3));  // over C
    game.Tick(2);
    JudgeFrame(game.Backend.LastFrame(), "winner entry, score " + std::to_string(score), worst);
  }
  std::printf("LICHT %d: worst %s\n", GetParam(), worst.Where.c_str());
  EXPECT_GE(worst.Contrast, MinimumContrast) << worst.Where;
}

// The letter under the mouse is the letter with its highlight added over it: it comes out
// brighter than the letters beside it.
TEST_P(LegibilityTest, HighlightedLetterReadsBrighterThanItsNeighbours) {
  TestGame game(7);
  game.Load();
  LightLevel = GetParam();
  WinnerScores[GameMode][1] = 0;
  Score = 50;
  GameEnded = 1;
  WinnerInserted = 0;
  NewPlace = 0;
  ClearTypedName();
  Screen = ScreenWinnerEntry;
  game.Move(LetterCentre(3));  // over C, between B and D
  game.Tick(2);
  const auto inkOf = [&game](int x, int strength) {
    const int e = FindQueuedText(x, 360, FontMediumGreen,
                                 std::string(1, static_cast<char>('A' + (x - 80) / 20)), strength);
    EXPECT_NE(e, 0) << x;
    return e == 0 ? 0.0 : LookOf(game.Backend.LastFrame(), e + 1).Ink;
  };
  const double highlighted = inkOf(120, 128);
  for (const int neighbour : {100, 140}) {
    EXPECT_GT(highlighted, 1.3 * inkOf(neighbour, 0)) << "LICHT " << GetParam();
  }
}

INSTANTIATE_TEST_SUITE_P(Licht, LegibilityTest, testing::Values(15000, 25000, 50000));

// The winner entry over the ended game, as after a game that reached a place.
void ShowWinnerEntry(TestGame& game) {
  WinnerScores[GameMode][1] = 100;
  for (int place = 2; place <= WinnerPlaces; ++place) WinnerScores[GameMode][place] = 10;
  Score = 5000;
  GameEnded = 1;
  WinnerInserted = 0;
  NewPlace = 0;
  ClearTypedName();
  Screen = ScreenWinnerEntry;
  game.Move(LetterCentre(3));
}

// With the shade under text that the apps turn on, every screen with text over the board at
// every LICHT step from the lowest to the highest, one tick apart, on a board of three broad
// bands and on one long slanted band.
class LegibilityWithShadeTest : public testing::TestWithParam<int> {};

TEST_P(LegibilityWithShadeTest, EveryGlyphStandsOutAtEveryLichtStep) {
  TWorst worst;
  {
    const int type = GetParam();
    TGameOptions options;
    options.FixedSeed = static_cast<uint64_t>(type);
    options.ShadeUnderText = true;
    TestGame game(options);
    game.Load();
    GameMode = type;
    NewGame();
    PressButton(game, ButtonStart);
    game.Move(700, 300);
    game.Tick(StoreFillTicks);
    const std::string board = "type " + std::to_string(type);
    const auto everyStep = [&](const std::string& scene, const auto& beforeTick) {
      for (int32_t level = LightLevelMin; level <= SettingMax; level += SettingStep) {
        LightLevel = level;
        beforeTick();
        game.Tick();
        JudgeFrame(game.Backend.LastFrame(), board + " " + scene, worst);
      }
    };
    const auto nothing = [] {};
    everyStep("game, notice", [] { PostNotice(TNotice::WinnersNotSaved); });
    PressButton(game, ButtonHilfe);
    everyStep("help", nothing);
    PressButton(game, ButtonInfo);
    everyStep("info", nothing);
    PressButton(game, ButtonSpiel);
    PressButton(game, ButtonExit);
    game.Move(700, 300);
    everyStep("dialog", nothing);
    PressButton(game, ButtonNein);
    ShowWinnerEntry(game);
    everyStep("winner entry", nothing);
  }
  std::printf("worst with the shade: %s\n", worst.Where.c_str());
  EXPECT_GE(worst.Contrast, MinimumContrast) << worst.Where;
}

INSTANTIATE_TEST_SUITE_P(Boards, LegibilityWithShadeTest, testing::Values(1, 5));

// The shade darkens the board around the glyphs over it to a quarter, and nothing else: not the
// panel's text, not the dialog box, not the board away from text; the next frame starts clean.
TEST(LegibilityWithShade, ShadeCoversOnlyTheBoardAroundTheGlyphs) {
  const auto helpFrame = [](bool shade) {
    TGameOptions options;
    options.FixedSeed = 3;
    options.ShadeUnderText = shade;
    TestGame game(options);
    game.Load();
    PressButton(game, ButtonHilfe);
    game.Tick();
    return std::vector<TPixel>(game.Backend.LastFrame().Row(0),
                               game.Backend.LastFrame().Row(0) + 800 * 600);
  };
  const std::vector<TPixel> plain = helpFrame(false);
  const std::vector<TPixel> shaded = helpFrame(true);
  int darkened = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const TPixel before = plain[static_cast<size_t>(y) * 800 + x];
      const TPixel after = shaded[static_cast<size_t>(y) * 800 + x];
      if (before == after) continue;
      ASSERT_TRUE(x >= BoardAreaLeft && x < BoardAreaRight && y >= BoardAreaTop &&
                  y < BoardAreaBottom)
          << "changed outside the board at " << x << ", " << y;
      // under a glyph's key the board shows through, shaded; a glyph's own pixels stay
      if (after == static_cast<TPixel>((before >> 2) & 0x39E7)) ++darkened;
    }
  }
  EXPECT_GT(darkened, 1000) << "the help text has a shade beneath it";
}

}  // namespace

// Tests of the languages: every catalog's characters exist in the fonts that draw them, every
// screen in every shipped language keeps its texts inside their places and apart from each other,
// and the game's original texts stay the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/globals.h"
#include "engine/rules/popups.h"
#include "engine/rules/store.h"
#include "engine/shell/form.h"
#include "engine/ui/buttons.h"
#include "engine/ui/guide.h"
#include "engine/ui/language.h"
#include "engine/ui/notice.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"
#include "engine/ui/winner_entry.h"
#include "engine/world/pool.h"
#include "tests/support/test_support.h"

namespace {

// ---------------------------------------------------------------------------------------------
// TEXTS AS DRAWN

struct TBox {
  int Left, Top, Right, Bottom;
  bool Empty() const { return Right <= Left; }
  bool Inside(const TBox& outer) const {
    return Left >= outer.Left && Top >= outer.Top && Right <= outer.Right &&
           Bottom <= outer.Bottom;
  }
  bool Meets(const TBox& other) const {
    return Left < other.Right && other.Left < Right && Top < other.Bottom && other.Top < Bottom;
  }
};

// One QueueText call as the queue holds it: its origin, font, the box of its visible glyphs and
// the characters that found no glyph.
struct TDrawnText {
  int X, Y, Font, Strength;
  TBox Box;
  int MissingGlyphs;
  std::string Where() const {
    return "text at (" + std::to_string(X) + ", " + std::to_string(Y) + ") font " +
           std::to_string(Font);
  }
};

constexpr int16_t SmallSpace = 55;  // the small fonts draw a blank cell for a space

bool IsSmallFont(int font) {
  return font == FontSmallGreen || font == FontSmallDark || font == FontSmallBright;
}

// Splits this tick's queue into its texts: a text is a leading empty entry and the entries that
// follow it one advance apart on the same line.
std::vector<TDrawnText> DrawnTexts() {
  std::vector<TDrawnText> texts;
  for (int e = 1; e <= TextCount; ++e) {
    const int font = TextQueue.Font[e];
    const bool continues =
        !texts.empty() && e > 1 && TextQueue.Font[e - 1] == font &&
        TextQueue.GlyphY[e - 1] == TextQueue.GlyphY[e] &&
        TextQueue.AddStrength[e - 1] == TextQueue.AddStrength[e] &&
        TextQueue.GlyphX[e] == TextQueue.GlyphX[e - 1] + FontAdvance(font);
    if (!continues) {
      texts.push_back({TextQueue.GlyphX[e], TextQueue.GlyphY[e], font, TextQueue.AddStrength[e],
                       {0, 0, 0, 0}, 0});
      continue;
    }
    TDrawnText& text = texts.back();
    const int16_t glyph = TextQueue.Glyph[e];
    // in a small font every character has a cell, so glyph 0 is a character it lacks
    if (glyph == 0 && IsSmallFont(font)) ++text.MissingGlyphs;
    if (glyph <= 0 || (IsSmallFont(font) && glyph == SmallSpace)) continue;
    const int cell = FontCellSize(font);
    const TBox glyphBox{TextQueue.GlyphX[e], TextQueue.GlyphY[e], TextQueue.GlyphX[e] + cell,
                        TextQueue.GlyphY[e] + cell};
    if (text.Box.Empty()) {
      text.Box = glyphBox;
    } else {
      text.Box.Left = std::min(text.Box.Left, glyphBox.Left);
      text.Box.Right = std::max(text.Box.Right, glyphBox.Right);
      text.Box.Bottom = std::max(text.Box.Bottom, glyphBox.Bottom);
    }
  }
  return texts;
}

// The places texts stand in: the panel's four frame pieces and the open area between them. The
// screens' text reaches ten pixels into the left column, as it always has.
constexpr TBox Places[] = {
    {0, 0, 800, 60},     // top bar
    {0, 540, 800, 600},  // bottom bar
    {0, 60, 100, 540},   // left column
    {590, 60, 800, 540}, // right column
    {90, 60, 590, 540},  // the board and the screens' text
};
constexpr TBox DialogBox{240, 190, 560, 410};
constexpr int ButtonHalfWidth = 32;
constexpr int ButtonHalfHeight = 24;

// The winners board's rows: place, name and score columns the game has always set a pixel
// closer than a name's first letter needs; they hold no words of a language.
bool OnWinnersBoard(const TDrawnText& text) {
  return text.Y >= 475 && text.Y <= 515 && (text.X == 646 || text.X == 660 || text.X == 700);
}

// Every text lies within one place; a caption within its button, the dialog's texts within the
// box; no two texts meet unless one is queued over the other at the same origin (the highlights).
// Returns what is wrong with this tick's texts.
std::vector<std::string> TextProblems() {
  std::vector<std::string> problems;
  const std::vector<TDrawnText> texts = DrawnTexts();
  for (const TDrawnText& text : texts) {
    if (text.MissingGlyphs != 0) problems.push_back(text.Where() + " has characters the font lacks");
    if (text.Box.Empty()) continue;
    const bool placed = std::any_of(std::begin(Places), std::end(Places),
                                    [&](const TBox& place) { return text.Box.Inside(place); });
    if (!placed) {
      problems.push_back(text.Where() + " leaves its place: x " + std::to_string(text.Box.Left) +
                         ".." + std::to_string(text.Box.Right) + ", y " +
                         std::to_string(text.Box.Top) + ".." + std::to_string(text.Box.Bottom));
    }
    for (int id = ButtonExit; id <= ButtonNein; ++id) {
      if (!IsLive(id) || Pool.Kind[id] != KindButton) continue;
      const TBox button{Pool.X[id] - ButtonHalfWidth, Pool.Y[id] - ButtonHalfHeight,
                        Pool.X[id] + ButtonHalfWidth, Pool.Y[id] + ButtonHalfHeight};
      if (text.Box.Meets(button) && !text.Box.Inside(button)) {
        problems.push_back(text.Where() + " runs off button " + std::to_string(id));
      }
    }
    if (DialogOpen != 0 && text.Box.Meets(DialogBox) && !text.Box.Inside(DialogBox)) {
      problems.push_back(text.Where() + " runs off the dialog");
    }
  }
  for (size_t a = 0; a < texts.size(); ++a) {
    for (size_t b = a + 1; b < texts.size(); ++b) {
      const TDrawnText& one = texts[a];
      const TDrawnText& two = texts[b];
      if (one.Box.Empty() || two.Box.Empty()) continue;
      if (one.X == two.X && one.Y == two.Y) continue;  // a highlight over its text
      if (OnWinnersBoard(one) && OnWinnersBoard(two)) continue;
      if (one.Box.Meets(two.Box)) problems.push_back(one.Where() + " runs into " + two.Where());
    }
  }
  return problems;
}

void ExpectTextsFit(const std::string& screen) {
  ASSERT_GT(DrawnTexts().size(), 10u) << screen;
  for (const std::string& problem : TextProblems()) ADD_FAILURE() << screen << ": " << problem;
}

bool AnyProblemSays(const std::vector<std::string>& problems, std::string_view words) {
  return std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
    return problem.find(words) != std::string::npos;
  });
}

// ---------------------------------------------------------------------------------------------
// EVERY SCREEN IN EVERY LANGUAGE

TGameOptions InLanguage(int language) {
  TGameOptions options;
  options.FixedSeed = 1;
  options.Language = language;
  return options;
}

void FillWinners() {
  for (int place = 1; place <= WinnerPlaces; ++place) {
    WinnerNames[GameMode][place].Assign("WWWWWWW");  // the widest name there is
    WinnerScores[GameMode][place] = 600 - 100 * place;
  }
}

// A button acts while the mouse button is held over it during a tick.
void PressButton(TestGame& game, int id) {
  game.Move(ButtonCentre(id));
  game.Press(TMouseButton::Left);
  game.Tick();
  game.Release(TMouseButton::Left);
}

class EveryLanguage : public testing::TestWithParam<int> {};

TEST_P(EveryLanguage, EveryScreenKeepsItsTextsInTheirPlaces) {
  TestGame game(InLanguage(GetParam()));
  game.Load();
  FillWinners();
  game.Tick();
  ExpectTextsFit("opening");

  game.Move(MenuEntryCentre(4));
  game.Tick();
  ExpectTextsFit("menu with an entry under the mouse");

  game.Click(ButtonCentre(ButtonStart));
  game.Tick(60);
  Score = 1234567;  // the widest score, and the place indicator in the bright font
  game.Tick();
  ExpectTextsFit("running game, first place safe");
  Score = 150;
  game.Tick();
  ExpectTextsFit("running game, fifth place safe");

  ExitAction();
  game.Tick();
  ExpectTextsFit("exit dialog");
  PressButton(game, ButtonNein);
  game.Tick();

  PressButton(game, ButtonHilfe);
  game.Tick();
  ASSERT_EQ(Screen, ScreenHelp);
  ExpectTextsFit("help");

  PressButton(game, ButtonInfo);
  game.Tick();
  ASSERT_EQ(Screen, ScreenInfo);
  ExpectTextsFit("info");

  PressButton(game, ButtonSpiel);
  game.Tick();
  Score = 0;
  GameEnded = 1;
  game.Tick();
  ExpectTextsFit("game over");

  PostNotice(TNotice::WinnersReadOnly);
  game.Tick();
  ExpectTextsFit("notice: winners not readable");
  PostNotice(TNotice::WinnersNotSaved);
  game.Tick();
  ExpectTextsFit("notice: winners not saved");
  PostNotice(TNotice::None);

  for (const int32_t score : {450, 9999999}) {  // below the first place, then the first place
    PressButton(game, ButtonStart);
    game.Tick();
    FillWinners();
    Score = score;
    GameEnded = 1;
    game.Tick();
    ASSERT_EQ(Screen, ScreenWinnerEntry);
    for (int k = 0; k < PlayerNameCapacity; ++k) game.Form.Request(TGameRequest::TypeLetter, 'W');
    game.Move(LetterCentre(13));
    game.Tick();
    ExpectTextsFit("winner entry, score " + std::to_string(score));
  }
}

TEST_P(EveryLanguage, TheGuideAndTheStoreHintKeepTheirTextsInPlace) {
  TGameOptions options = InLanguage(GetParam());
  options.GuideAtStart = true;
  options.Hints = true;
  TestGame game(options);
  game.Load();
  for (int step = 1; step <= GuideSteps; ++step) {
    ASSERT_EQ(GuideShown(), step);
    ExpectTextsFit("guide, step " + std::to_string(step));
    game.Click(300, 450);
    game.Tick();
  }
  PressButton(game, ButtonStart);
  game.Move(300, 450);
  for (int k = 0; k < 5000 && !HintShown() && GameEnded == 0; ++k) game.Tick();
  ASSERT_TRUE(HintShown());
  ExpectTextsFit("store hint");
}

TEST_P(EveryLanguage, ThePausePictureFitsTheScreen) {
  TestGame game(InLanguage(GetParam()));
  game.Load();
  ResetTextQueue();
  DrawPauseOverlay();
  for (const TDrawnText& text : DrawnTexts()) {
    EXPECT_EQ(text.MissingGlyphs, 0) << text.Where();
    EXPECT_TRUE(text.Box.Inside({0, 0, DisplayWidth, DisplayHeight})) << text.Where();
  }
}

// The pop-ups rise over the board from where they start: they must fit across it.
TEST_P(EveryLanguage, ThePopUpTextsFitAcrossTheBoard) {
  TestGame game(InLanguage(GetParam()));
  const std::string_view storeFull = GameText(TText::StoreFull, {});
  EXPECT_LE(430 + FontAdvance(FontSmallGreen) * static_cast<int>(storeFull.size() + 1), 590);
  TShortString<PopupTextCapacity> bonus;
  FormatGameText(TText::FillBonus, 100 * FillBonusCount, bonus);
  EXPECT_LT(bonus.Length, PopupTextCapacity) << "the pop-up cuts the bonus text";
  EXPECT_LE(200 + FontAdvance(FontMediumGreen) * (bonus.Length + 1), 590);
}

std::string CatalogName(const testing::TestParamInfo<int>& info) {
  return std::string(Catalogs[static_cast<size_t>(info.param)].Code);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, testing::Range(0, CatalogCount), CatalogName);

// ---------------------------------------------------------------------------------------------
// THE CATALOGS

// The keys drawn in the 15- and 30-pixel fonts; every other key is drawn in the 7-pixel fonts.
bool DrawnLarge(TText key) {
  const auto in = [key](TText first, TText last) { return key >= first && key <= last; };
  return in(TText::Dialog1, TText::Dialog3) || key == TText::GameOver ||
         key == TText::FillBonus || in(TText::WinnerHeadline, TText::WinnerName) ||
         key == TText::HelpTitle || in(TText::Info01, TText::Info18) ||
         in(TText::NoticeReadOnly1, TText::WebNoStorage);
}

TEST(Catalogs, EveryCharacterHasAGlyphInTheFontThatDrawsIt) {
  for (const TCatalog& catalog : Catalogs) {
    for (int k = 0; k < TextKeyCount; ++k) {
      const auto key = static_cast<TText>(k);
      std::string_view text = catalog.Texts[static_cast<size_t>(k)];
      for (size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (text.substr(i, 2) == "%d") {
          ++i;
          continue;
        }
        if (ch == ' ') continue;
        const int16_t glyph = DrawnLarge(key) ? LargeFontGlyph(ch) : SmallFontGlyph(ch);
        EXPECT_GT(glyph, 0) << catalog.Code << " key " << k << ": no glyph for '" << text[i]
                            << "' in \"" << text << "\"";
      }
    }
  }
}

TEST(Catalogs, TheFormatsHoldOneNumberWhereTheOriginalHasOne) {
  for (const TCatalog& catalog : Catalogs) {
    for (const TText key : {TText::PlaceSafe, TText::FillBonus, TText::WinnerHeadline,
                            TText::WinnerEnterPlace, TText::WinnerPoints}) {
      const std::string_view text = catalog.Texts[static_cast<size_t>(key)];
      const size_t at = text.find("%d");
      ASSERT_NE(at, std::string_view::npos) << catalog.Code << ": " << text;
      EXPECT_EQ(text.find('%', at + 1), std::string_view::npos) << catalog.Code << ": " << text;
    }
  }
}

TEST(Catalogs, ButtonCaptionsAndStatisticLabelsKeepTheirWidths) {
  for (const TCatalog& catalog : Catalogs) {
    for (TText key = TText::ButtonExit; key <= TText::SoundOff;
         key = static_cast<TText>(static_cast<int>(key) + 1)) {
      EXPECT_LE(catalog.Texts[static_cast<size_t>(key)].size(), 7u) << catalog.Code;
    }
    // the numbers follow the labels directly and line up under each other
    for (TText key = TText::StatFields; key <= TText::StatKills;
         key = static_cast<TText>(static_cast<int>(key) + 1)) {
      EXPECT_EQ(catalog.Texts[static_cast<size_t>(key)].size(), 8u) << catalog.Code;
    }
  }
}

TEST(Languages, CodesAreFoundAndUnknownCodesAreNot) {
  ASSERT_TRUE(FindLanguage("en").has_value());
  ASSERT_TRUE(FindLanguage("de").has_value());
  EXPECT_EQ(Catalogs[static_cast<size_t>(*FindLanguage("de"))].Code, "de");
  EXPECT_FALSE(FindLanguage("").has_value());
  EXPECT_FALSE(FindLanguage("xx").has_value());
  EXPECT_FALSE(FindLanguage("EN").has_value());
}

// The original help screen has the faults the check looks for: its longest lines reach into the
// right column, and its brackets have no glyph in the small font.
TEST(Languages, TheCheckFindsTheOriginalHelpScreensOverlongLinesAndBrackets) {
  TestGame game;
  game.Load();
  Screen = ScreenHelp;
  game.Tick();
  const std::vector<std::string> problems = TextProblems();
  EXPECT_TRUE(AnyProblemSays(problems, "text at (90, 250) font 1 leaves its place"));
  EXPECT_TRUE(AnyProblemSays(problems, "text at (90, 160) font 1 has characters the font lacks"));
  Screen = ScreenGame;
  game.Tick();
  EXPECT_EQ(TextProblems(), std::vector<std::string>{});
}

TEST(Languages, WithoutAChoiceTheGameShowsItsOriginalTexts) {
  TestGame game;
  game.Load();
  game.Tick();
  EXPECT_FALSE(LanguageChosen());
  EXPECT_NE(FindQueuedText(650, 350, FontSmallDark, "SPIEL FERTIG"), 0);
  EXPECT_NE(FindQueuedText(660, 60, FontSmallBright, "SPIEL-ARTEN"), 0);
}

TEST(Languages, AChosenLanguageReplacesTheTextsAndResetGoesBack) {
  {
    TestGame game(InLanguage(*FindLanguage("en")));
    game.Load();
    game.Tick();
    EXPECT_NE(FindQueuedText(650, 350, FontSmallDark, "READY TO PLAY"), 0);
    EXPECT_EQ(FindQueuedText(650, 350, FontSmallDark, "SPIEL FERTIG"), 0);
    game.Form.ChooseLanguage(*FindLanguage("fr"));
    game.Tick();
    EXPECT_NE(FindQueuedText(650, 350, FontSmallDark, "JEU PRET"), 0);
  }
  ResetAllState();
  EXPECT_FALSE(LanguageChosen());
}

}  // namespace

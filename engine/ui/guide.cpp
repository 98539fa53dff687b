// The first-run guide and the store hint: every tick while the app has turned them on, their
// texts are queued over the board after the control panel, and the board under them darkened
// before the text is drawn.
#include "engine/ui/guide.h"

#include <array>

#include "engine/globals.h"
#include "engine/rules/store.h"
#include "engine/shell/form.h"
#include "engine/ui/language.h"
#include "engine/ui/text.h"
#include "engine/world/pool.h"

namespace {

constexpr int GuideX = 110;
constexpr int GuideFont = FontMediumGreen;
constexpr int GuideClickFont = FontMediumBlue;
constexpr int LineStep = 20;
// Where the two lines of a step and the line that asks for a click stand.
constexpr int GuideY = 240;
constexpr int GuideClickY = GuideY + 3 * LineStep;
// Below the store's countdowns, so it points at the rows above it.
constexpr int HintY = 195;

// The darkened box under the texts: the board's width, a margin around the lines.
struct TShade {
  int Left, Top, Right, Bottom;
};
constexpr TShade GuideShade{GuideX, GuideY - 10, 580, GuideClickY + 25};
constexpr TShade HintShade{GuideX, HintY - 5, 580, HintY + LineStep + 20};

struct TGuideStepTexts {
  TText First;
  TText Second;
  std::string_view FirstOriginal;
  std::string_view SecondOriginal;
};
constexpr std::array<TGuideStepTexts, GuideSteps + 1> StepTexts = {{
    {},
    {TText::Guide1a, TText::Guide1b, W1252<"1. DRÜCKEN SIE START,">(), "UM EIN SPIEL ZU BEGINNEN."},
    {TText::Guide2a, TText::Guide2b, "2. HEBEN SIE EINE VOLLE", "REIHE AUS DEM LAGER."},
    {TText::Guide3a, TText::Guide3b, "3. TRAGEN SIE SIE AUF EIN", "HELLES FELD OBEN."},
    {TText::Guide4a, TText::Guide4b, "4. DREI STEINE EINER FARBE", "EXPLODIEREN."},
}};

int Step = 0;
bool StartShown = false;   // the guide of the first start has been started
bool SkipClick = false;    // the click of the press that opened the help screen is not the guide's
int LastScreen = 0;
bool HintGiven = false;
int HintLeft = 0;

int EmptyStoreRows() {
  int empty = 0;
  for (int row = FirstStoreRow; row <= LastStoreRow; ++row) {
    if (StoreStones[static_cast<size_t>(row)][1] == 0) ++empty;
  }
  return empty;
}

void QueueGuideStep() {
  const TGuideStepTexts& texts = StepTexts[static_cast<size_t>(Step)];
  QueueText(GuideX, GuideY, GuideFont, 0, GameText(texts.First, texts.FirstOriginal));
  QueueText(GuideX, GuideY + LineStep, GuideFont, 0, GameText(texts.Second, texts.SecondOriginal));
  QueueText(GuideX, GuideClickY, GuideClickFont, 0, GameText(TText::GuideClick, "KLICKEN: WEITER"));
}

void HintStep() {
  const bool running = Screen == ScreenGame && GameRunning == 1 && GameEnded == 0;
  if (!HintGiven && running && EmptyStoreRows() <= HintEmptyRows) {
    HintGiven = true;
    HintLeft = HintTicks;
  }
  if (HintLeft <= 0) return;
  --HintLeft;
  if (Screen != ScreenGame || Step != 0) return;
  QueueText(GuideX, HintY, GuideClickFont, 0,
            GameText(TText::HintStore1, W1252<"DAS LAGER FÜLLT SICH:">()));
  QueueText(GuideX, HintY + LineStep, GuideClickFont, 0,
            GameText(TText::HintStore2, "HEBEN SIE EINE VOLLE REIHE."));
}

// Every pixel of the box at half its brightness, as the pause picture is dimmed.
void Shade(const TShade& box) {
  if (Form1 == nullptr) return;
  PictureSurface& picture = Form1->DXDraw1.Surface();
  for (int y = box.Top; y < box.Bottom && y < picture.Height(); ++y) {
    TPixel* row = picture.Row(y);
    for (int x = box.Left; x < box.Right && x < picture.Width(); ++x) {
      row[x] = static_cast<TPixel>((row[x] >> 1) & 0x7BEF);
    }
  }
}

}  // namespace

void GuideStep() {
  const TGameOptions& options = GameOptions();
  if (!options.GuideAtStart && !options.Hints) return;
  if (options.GuideAtStart && !StartShown) {
    StartShown = true;
    Step = 1;
  }
  // the help button acts while held, so the screen has switched before its click comes: that
  // click, in this tick or after the release, only opened the help screen
  bool entered = false;
  if (options.Hints && Screen == ScreenHelp && LastScreen != ScreenHelp) {
    Step = 1;
    SkipClick = LeftButton == 1;
    entered = true;
  }
  LastScreen = Screen;
  if (Step > 0 && Clicked == 1 && !entered) {
    if (SkipClick) {
      SkipClick = false;
    } else if (++Step > GuideSteps) {
      Step = 0;
    }
  }
  if (Step > 0) QueueGuideStep();
  if (options.Hints) HintStep();
}

void ShadeUnderGuide() {
  if (Step > 0) Shade(GuideShade);
  if (HintShown()) Shade(HintShade);
}

int GuideShown() {
  return Step;
}

bool HintShown() {
  return HintLeft > 0 && Screen == ScreenGame && Step == 0;
}

void ResetGuide() {
  Step = 0;
  StartShown = false;
  SkipClick = false;
  LastScreen = 0;
  HintGiven = false;
  HintLeft = 0;
}

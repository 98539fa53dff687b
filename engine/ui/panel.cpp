// The control panel: every frame on every screen, after the screen's routine, it queues the
// button captions, runs the game-type menu and queues the winners board, the dialog's texts and
// the title.
#include "engine/ui/panel.h"

#include <array>
#include <string_view>

#include "engine/globals.h"
#include "engine/shell/form.h"
#include "engine/ui/buttons.h"
#include "engine/ui/language.h"
#include "engine/ui/notice.h"
#include "engine/ui/text.h"
#include "engine/world/layouts.h"
#include "engine/world/pool.h"

namespace {

constexpr int CaptionFont = FontSmallGreen;
constexpr int EntryFont = FontSmallDark;       // an ordinary entry
constexpr int SelectedFont = FontSmallBright;  // the selected entry and the headings
constexpr int HoverFont = FontSmallGreen;
constexpr int HoverStrength =
    64;  // no effect on a small font; kept as the menu has always passed it

// Button captions, queued at the button's centre plus the offset. SOUND and LICHT show their
// setting ten pixels below the caption.
struct TCaption {
  int Id;
  TText Key;
  std::string_view Text;
  int Dx;
  int Dy;
  const int32_t* Setting;
};
constexpr int SettingLineDy = 10;

constexpr std::array<TCaption, 12> Captions = {{
    {ButtonExit, TText::ButtonExit, "EXIT", -22, -4, nullptr},
    {ButtonEnde, TText::ButtonEnde, "ENDE", -24, -4, nullptr},
    {ButtonSpiel, TText::ButtonSpiel, "SPIEL", -26, -4, nullptr},
    {ButtonHilfe, TText::ButtonHilfe, "HILFE", -28, -4, nullptr},
    {ButtonInfo, TText::ButtonInfo, "INFO", -24, -4, nullptr},
    {ButtonSound, TText::ButtonSound, "SOUND", -28, -9, &SoundLevel},
    {ButtonLicht, TText::ButtonLicht, "LICHT", -28, -9, &LightLevel},
    {ButtonStart, TText::ButtonStart, "START", -26, -4, nullptr},
    {ButtonNeu, TText::ButtonNeu, "NEU", -20, -4, nullptr},
    {ButtonEnter, TText::ButtonEnter, "ENTER", -28, -4, nullptr},
    {ButtonJa, TText::ButtonJa, "JA", -17, -4, nullptr},
    {ButtonNein, TText::ButtonNein, "NEIN", -22, -4, nullptr},
}};

// The game-type menu, by GameMode 1..8. An entry reacts while the mouse lies strictly inside
// Left..Right and Y..Y + MenuEntryHeight.
struct TMenuEntry {
  TText Key;
  std::string_view Text;
  int X;
  int Y;
  int Left;
  int Right;
};
constexpr int MenuEntryHeight = 10;

constexpr std::array<TMenuEntry, GameTypeCount + 1> MenuEntries = {{
    {TText::GameType1, {}, 0, 0, 0, 0},
    {TText::GameType1, "-3 STREIFEN", 646, 75, 620, 780},
    {TText::GameType2, W1252<"-DIE SÄULE">(), 646, 85, 620, 780},
    {TText::GameType3, W1252<"-5 SÄULEN">(), 646, 95, 620, 780},
    {TText::GameType4, "-DIE KRONE", 646, 105, 620, 780},
    {TText::GameType5, W1252<"-SCHRÄG2">(), 646, 115, 620, 780},
    {TText::GameType6, "-6 X 12", 676, 125, 650, 750},
    {TText::GameType7, "-4 X 20", 676, 135, 650, 750},
    {TText::GameType8, "-EXTREM", 676, 145, 650, 750},
}};

// The winners board: one row per place, ten pixels apart; place 1 stands out.
constexpr int BoardRowY = 465;
constexpr int BoardRowStep = 10;
constexpr int BoardScoreWidth = 7;

static_assert(CreditLine1.size() == 8 && CreditLine2.size() == 17,
              "the credit lines fill their places in the bottom bar");

// Where a caption of another language starts: centred on the button, as their lengths differ.
int CentredCaptionX(int centreX, std::string_view text) {
  const int advance = FontAdvance(CaptionFont);
  return centreX - advance - (static_cast<int>(text.size()) * advance - 1) / 2;
}

void QueueCaptions() {
  for (const TCaption& caption : Captions) {
    if (!IsLive(caption.Id)) continue;  // JA and NEIN exist only while the dialog is shown
    const std::string_view text = GameText(caption.Key, caption.Text);
    const bool centred = LanguageChosen();
    const int x = centred ? CentredCaptionX(Pool.X[caption.Id], text)
                          : Pool.X[caption.Id] + caption.Dx;
    const int y = Pool.Y[caption.Id] + caption.Dy;
    QueueText(x, y, CaptionFont, 0, text);
    if (caption.Setting != nullptr) {
      TShortString<12> value;
      if (caption.Id == ButtonSound && GameOptions().SoundOffShown && SoundOn == 0) {
        value.Assign(GameText(TText::SoundOff, "AUS"));
      } else {
        value.AppendNumber(*caption.Setting);
      }
      const int valueX = centred ? CentredCaptionX(Pool.X[caption.Id], value.View()) : x;
      QueueText(valueX, y + SettingLineDy, CaptionFont, 0, value.View());
    }
  }
}

void QueueMenu() {
  QueueText(660, 60, SelectedFont, 0, GameText(TText::MenuHeading, "SPIEL-ARTEN"));
  for (int mode = 1; mode <= GameTypeCount; ++mode) {
    const TMenuEntry& entry = MenuEntries[mode];
    QueueText(entry.X, entry.Y, mode == GameMode ? SelectedFont : EntryFont, 0, GameText(entry.Key, entry.Text));
  }
}

bool MouseOverEntry(const TMenuEntry& entry) {
  return MouseInside(entry.Left, entry.Y, entry.Right, entry.Y + MenuEntryHeight);
}

// The entry under the mouse shows in the caption font over its plain text; a click selects it.
void MenuStep() {
  for (int mode = 1; mode <= GameTypeCount; ++mode) {
    const TMenuEntry& entry = MenuEntries[mode];
    if (!MouseOverEntry(entry)) continue;
    if (Clicked == 1) {
      GameMode = mode;
    } else {
      QueueText(entry.X, entry.Y, HoverFont, HoverStrength, GameText(entry.Key, entry.Text));
    }
  }
}

int BoardRowFont(int place) {
  return place == 1 ? CaptionFont : EntryFont;
}
int BoardRowTextY(int place) {
  return BoardRowY + BoardRowStep * place;
}

// The header, then the five place labels, then the five names, then the five scores.
void QueueWinnersBoard() {
  QueueText(665, 446, SelectedFont, 0, GameText(TText::WinnersHeading, "  SIEGER"));
  if (GameMode < 1 || GameMode > GameTypeCount) return;
  for (int place = 1; place <= WinnerPlaces; ++place) {
    TShortString<4> label;
    label.AppendNumber(place);
    label.Append('.');
    QueueText(646, BoardRowTextY(place), BoardRowFont(place), 0, label.View());
  }
  for (int place = 1; place <= WinnerPlaces; ++place) {
    QueueText(660, BoardRowTextY(place), BoardRowFont(place), 0,
              WinnerNames[GameMode][place].View());
  }
  for (int place = 1; place <= WinnerPlaces; ++place) {
    TShortString<20> score;
    if (FormatRightAligned(WinnerScores[GameMode][place], BoardScoreWidth, score)) {
      QueueText(700, BoardRowTextY(place), BoardRowFont(place), 0, score.View());
    }
  }
}

void QueueDialogTexts() {
  QueueText(240, 230, FontMediumGreen, 0, GameText(TText::Dialog1, "WOLLEN SIE WIRKLICH"));
  QueueText(240, 250, FontMediumGreen, 0, GameText(TText::Dialog2, "DAS SPIEL VERLASSEN"));
  QueueText(240, 270, FontMediumGreen, 0, GameText(TText::Dialog3, "         ?         "));
}

void QueueTitle() {
  QueueText(636, 555, FontMediumGreen, 0, "TARVOLIN");
  QueueText(672, 575, EntryFont, 0, CreditLine1);
  QueueText(635, 585, EntryFont, 0, CreditLine2);
}

}  // namespace

TScreenPoint MenuEntryCentre(int gameMode) {
  if (gameMode < 1 || gameMode > GameTypeCount) return {};
  const TMenuEntry& entry = MenuEntries[static_cast<size_t>(gameMode)];
  return {(entry.Left + entry.Right) / 2, entry.Y + MenuEntryHeight / 2};
}

std::string_view GameTypeName(int gameMode) {
  if (gameMode < 1 || gameMode > GameTypeCount) return {};
  const TMenuEntry& entry = MenuEntries[static_cast<size_t>(gameMode)];
  return GameText(entry.Key, entry.Text);
}

void DrawControlPanel() {
  const int32_t modeBefore = GameMode;
  QueueCaptions();
  QueueMenu();
  if (GameRunning == 0 || GameEnded == 1) MenuStep();
  // a new game type gets its board in this very frame
  if (GameMode != modeBefore) NewGame();
  QueueWinnersBoard();
  if (DialogOpen == 1 && Pool.Tag[DialogBoxSlot] == DialogTagExit) QueueDialogTexts();
  QueueNotice();
  QueueTitle();
}

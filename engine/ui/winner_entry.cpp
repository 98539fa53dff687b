// Winner entry and game-over screen: every frame while Screen is 4, after a game that beat the
// fifth place of its type; NEU and ENTER of the panel act on the name typed here.
#include "engine/ui/winner_entry.h"

#include <array>
#include <string_view>

#include "engine/globals.h"
#include "engine/rules/game.h"
#include "engine/ui/language.h"
#include "engine/ui/text.h"
#include "engine/ui/winners_file.h"
#include "engine/world/layouts.h"

namespace {

constexpr int TextX = 80;
constexpr int HighlightStrength = 128;
// Where the board's area ends on the right: the text of another language stays left of it.
constexpr int BoardTextRight = 590;
// The longest label before the name ("NAME: " in the original texts).
constexpr std::size_t NameLabelCapacity = 12;
constexpr std::string_view NoName = "-";

bool IsPlace(int place) {
  return place >= 1 && place <= WinnerPlaces;
}
bool IsGameType(int type) {
  return type >= 1 && type <= GameTypeCount;
}

// Moves the places place..4 of type one down, the lowest first, so the old fifth place drops
// out, and puts a placeholder for the new score at place.
void InsertWinner(int type, int place, int32_t score) {
  for (int lower = WinnerPlaces; lower > place; --lower) {
    WinnerNames[type][lower] = WinnerNames[type][lower - 1];
    WinnerScores[type][lower] = WinnerScores[type][lower - 1];
  }
  WinnerNames[type][place].Assign(NoName);
  WinnerScores[type][place] = score;
}

// The first frame of the screen puts the finished game into the table, once.
void InsertFinishedGame() {
  if (WinnerInserted == 1) return;
  const int place = PlaceEarned(Score);
  if (IsPlace(place)) {
    InsertWinner(GameMode, place, Score);
    WinnerInserted = 1;
  }
  NewPlace = place;
}

void QueueHeadlines() {
  TShortString<48> line;
  const bool chosen = LanguageChosen();
  if (chosen) {
    FormatGameText(TText::WinnerHeadline, NewPlace, line);
  } else {
    line.Assign("HIGHSCORE - NEUER ");
    line.AppendNumber(NewPlace);
    line.Append(". PLATZ !");
  }
  QueueText(TextX, 60, FontMediumGreen, 0, line.View());

  TShortString<32> points;
  if (chosen) {
    FormatGameText(TText::WinnerPoints, Score, points);
  } else {
    points.AppendNumber(Score);
    points.Append(" PUNKTE");
  }
  if (NewPlace > 1) {
    QueueText(TextX, 100, FontMediumGreen, 0,
              GameText(TText::WinnerCongratulate, W1252<"GRATULIERE, SIE DÜRFEN SICH FÜR">()));
    if (chosen) {
      FormatGameText(TText::WinnerEnterPlace, NewPlace, line);
    } else {
      line.Assign("DEN ");
      line.AppendNumber(NewPlace);
      line.Append(". PLATZ EINTRAGEN !");
    }
    QueueText(TextX, 120, FontMediumGreen, 0, line.View());
    QueueText(TextX, 160, FontMediumGreen, 0, points.View());
  } else {
    // a new best score is shown in the large font
    QueueText(TextX, 120, FontLargeGold, 0, GameText(TText::WinnerFirstPlace, "1. PLATZ"));
    // in another language a long score and its word may not fit across the board in the large
    // font: then the score stands alone
    const int width = (points.Length + 1) * FontAdvance(FontLargeGold);
    if (chosen && TextX + width > BoardTextRight) {
      points.Clear();
      points.AppendNumber(Score);
    }
    QueueText(TextX, 180, FontLargeGold, 0, points.View());
  }
  QueueText(TextX, 240, FontMediumGreen, 0,
            GameText(TText::WinnerClickLetters, "BITTE AUF BUCHSTABEN KLICKEN."));
  QueueText(TextX, 260, FontMediumGreen, 0,
            GameText(TText::WinnerNeu, "<NEU>  : EINGABE KORRIGIEREN"));
  QueueText(TextX, 280, FontMediumGreen, 0,
            GameText(TText::WinnerEnter, W1252<"<ENTER>: EINGABE BESTÄTIGEN">()));
}

void QueueNameField() {
  // the seven underscores stand under the seven letters the name can have; the name covers them
  const std::string_view label = GameText(TText::WinnerName, "NAME: ");
  TShortString<NameLabelCapacity + PlayerNameCapacity> line;
  if (LanguageChosen()) {
    // the underscores start where the name does, after a label of any length
    for (std::size_t k = 0; k < label.size() && k < NameLabelCapacity; ++k) line.Append(' ');
    for (int k = 0; k < PlayerNameCapacity; ++k) line.Append('_');
    QueueText(TextX, 320, FontMediumGreen, HighlightStrength, line.View());
  } else {
    QueueText(TextX, 320, FontMediumGreen, HighlightStrength, "      _______");
  }
  line.Assign(label);
  line.Append(PlayerName.View());
  QueueText(TextX, 320, FontMediumGreen, 0, line.View());
}

bool MouseOverLetter(int k) {
  const int left = LetterZoneLeft(k);
  return MouseInside(left, LetterRowY, left + LetterStep, LetterRowY + LetterZoneHeight);
}

// A click on a letter joins the name before the name line is queued, so it shows in this frame.
void TakeClickedLetter() {
  if (Clicked != 1) return;
  for (int k = 1; k <= LetterCount; ++k) {
    if (MouseOverLetter(k)) {
      TypeLetter(static_cast<char>('A' + k - 1));
    }
  }
}

void QueueLetterRow() {
  for (int k = 1; k <= LetterCount; ++k) {
    const char letter = static_cast<char>('A' + k - 1);
    const int x = LetterRowX + LetterStep * (k - 1);
    QueueText(x, LetterRowY, FontMediumGreen, 0, std::string_view(&letter, 1));
    // the highlight is added over the letter itself, so the letter under the mouse comes out
    // brighter than its neighbours
    if (MouseOverLetter(k)) {
      QueueText(x, LetterRowY, FontMediumGreen, HighlightStrength, std::string_view(&letter, 1));
    }
  }
}

}  // namespace

int PlaceEarned(int32_t score) {
  if (!IsGameType(GameMode)) return 0;
  for (int place = 1; place <= WinnerPlaces; ++place) {
    if (WinnerScores[GameMode][place] < score) return place;
  }
  return 0;
}

void WinnerEntryScreen() {
  AddCornerLamps();
  InsertFinishedGame();
  QueueHeadlines();
  TakeClickedLetter();
  QueueNameField();
  QueueLetterRow();
  QueueText(130, 450, FontLargeGold, 0, GameText(TText::GameOver, "GAME OVER"));
}

void TypeLetter(char letter) {
  if (Screen != ScreenWinnerEntry || letter < 'A' || letter > 'Z') return;
  if (NameLength >= PlayerNameCapacity) return;
  ++NameLength;
  PlayerName.Append(letter);
}

void EraseLetter() {
  if (Screen != ScreenWinnerEntry || NameLength == 0) return;
  --NameLength;
  PlayerName.Length = static_cast<uint8_t>(NameLength);
}

void ClearTypedName() {
  NameLength = 0;
  PlayerName.Clear();
}

void ConfirmWinner() {
  // only a place the screen has earned is an index into the table
  if (IsGameType(GameMode) && IsPlace(NewPlace)) {
    if (PlayerName.Length == 0) PlayerName.Assign(NoName);
    WinnerScores[GameMode][NewPlace] = Score;
    WinnerNames[GameMode][NewPlace].Assign(PlayerName.View());
    SaveWinners();
  }
  NewGame();
}

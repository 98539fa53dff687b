// The running game: every frame of the game screen, lamps, the status panel and state texts, the
// rule steps of a running game and the hand-over of a winning game to the winner entry.
#include "engine/rules/game.h"

#include <array>
#include <string_view>

#include "engine/globals.h"
#include "engine/rules/popups.h"
#include "engine/rules/settling.h"
#include "engine/rules/store.h"
#include "engine/shell/lighting.h"
#include "engine/shell/sound.h"
#include "engine/ui/language.h"
#include "engine/ui/text.h"
#include "engine/ui/winner_entry.h"
#include "engine/world/pool.h"

namespace {

struct TLamp {
  int X;
  int Y;
};
constexpr std::array<TLamp, 4> CornerLamps = {{{120, 120}, {580, 120}, {120, 480}, {580, 480}}};
constexpr double LampFactor = 3.0;

constexpr int ScoreWidth = 7;       // the score is right-aligned in seven characters
constexpr int FieldsNotShown = 42;  // "FELDER :" leaves the store's 24 fields and 18 more out

using TPanelLine = TShortString<24>;

// The counts of the status panel, taken before any rule step of the frame.
struct TBoardCounts {
  int Fields;  // board and store fields
  int Stones;  // stones lying on the board, not in the store nor carried
};

TBoardCounts CountBoard() {
  TBoardCounts counts{0, 0};
  for (int id = 1; id <= PoolCapacity; ++id) {
    if (!IsLive(id) || Pool.Kind[id] != KindBoard) continue;
    if (Pool.SubKind[id] == SubKindField) ++counts.Fields;
    if (Pool.SubKind[id] == SubKindStone) ++counts.Stones;
  }
  if (CarriedStones[1] > 0) counts.Stones -= StoreSlotCount;
  for (int row = 1; row <= StoreRowCount; ++row) {
    if (StoreStones[row][1] > 0) counts.Stones -= StoreSlotCount;
  }
  return counts;
}

// A label and its value as one text, so the digits follow the label without a gap.
void QueueStatistic(int y, std::string_view label, int32_t value) {
  TPanelLine line;
  line.Assign(label);
  line.AppendNumber(value);
  QueueText(650, y, FontSmallDark, 0, line.View());
}

void QueueStatistics(const TBoardCounts& counts) {
  QueueText(680, 200, FontSmallBright, 0, GameText(TText::StatsHeading, "SPIEL"));
  QueueStatistic(240, GameText(TText::StatFields, "FELDER :"), counts.Fields - FieldsNotShown);
  QueueStatistic(250, GameText(TText::StatStones, "STEINE :"), counts.Stones);
  QueueStatistic(260, GameText(TText::StatPlaced, "EINGEL.:"), StonesPlaced);
  // stones lost to a drop with too little room were never placed, so only explosions count
  QueueStatistic(270, GameText(TText::StatExploded, "EXPLOD.:"), StonesPlaced - counts.Stones);
  QueueStatistic(280, GameText(TText::StatKills, "KILLS  :"), Kills);
}

bool KnownGameMode() {
  return GameMode >= 1 && GameMode <= GameTypeCount;
}

// Shows the best place the score has made safe already.
void QueuePlaceIndicator() {
  const int place = PlaceEarned(Score);
  if (place == 0) return;
  const int font = place == 1 ? FontSmallBright : FontSmallGreen;
  TPanelLine line;
  if (LanguageChosen()) {
    FormatGameText(TText::PlaceSafe, place, line);
  } else {
    line.Assign("PLATZ ");
    line.AppendNumber(place);
  }
  QueueText(675, 380, font, 0, line.View());
  QueueText(675, 390, font, 0, GameText(TText::PlaceSafeWord, "SICHER"));
}

void QueueScore() {
  QueueText(680, 310, FontSmallDark, 0, GameText(TText::ScoreLabel, "PUNKTE"));
  TPanelLine line;
  if (FormatRightAligned(Score, ScoreWidth, line))
    QueueText(700, 320, FontSmallDark, 0, line.View());
}

bool BeatsFifthPlace() {
  return KnownGameMode() && WinnerScores[GameMode][WinnerPlaces] < Score;
}

void HandOverToWinnerEntry() {
  Screen = ScreenWinnerEntry;
  RaiseSound(SoundTusch, 400);
  ClearTypedName();
}

void EndedGameStep() {
  // the exit dialog covers the board's middle, so the big text gives way to it
  if (DialogOpen == 0) QueueText(130, 260, FontLargeGold, 0, GameText(TText::GameOver, "GAME OVER"));
  if (BeatsFifthPlace()) HandOverToWinnerEntry();
}

// Stones fall, groups explode and the store fills, in this order every frame of a running game.
void RunningGameStep() {
  RowCountdownStep();
  CountdownStartStep();
  SettlingPass();
  MatchPass();
  ExplodeMarked();
  DropStep();
  StorePickStep();
}

void GameStateStep() {
  if (GameRunning == 0) {
    QueueText(650, 350, FontSmallDark, 0, GameText(TText::StateReady, "SPIEL FERTIG"));
    QueueText(650, 360, FontSmallDark, 0,
              GameText(TText::StatePressStart, W1252<"START DRÜCKEN">()));
    return;
  }
  if (GameEnded != 0) {
    QueueText(650, 350, FontSmallDark, 0, GameText(TText::StateEnded, "SPIEL BEENDET"));
    EndedGameStep();
  } else {
    QueueText(650, 350, FontSmallDark, 0,
              GameText(TText::StateRunning, W1252<"SPIEL LÄUFT">()));
    RunningGameStep();
  }
}

}  // namespace

void ResetGameCounters() {
  Kills = 0;
  StonesPlaced = 0;
  NewPlace = 0;
  WinnerInserted = 0;
}

void AddCornerLamps() {
  for (const TLamp& lamp : CornerLamps) AddLight(lamp.X, lamp.Y, LampFactor);
}

void GameScreen() {
  const TBoardCounts counts = CountBoard();
  AddCornerLamps();
  DrawStoreLabels();
  QueueStatistics(counts);
  QueuePlaceIndicator();
  QueueScore();
  GameStateStep();
  AgeScorePopups();
}

// The desktop's kept replays: every finished game's record is written to the replays folder when
// the game ends; the records of the games on a winners table are kept as long as they stay on it
// (the links beside the winners file say which), and of the others the newest 50.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/desktop_options.h"

// How many records of games that are on no winners table are kept, the newest ones.
inline constexpr std::size_t KeptOtherReplays = 50;
// The extension of a record file.
inline constexpr std::string_view ReplayExtension = ".tvr";
// The links between winners-table entries and their replays, beside the winners file.
inline constexpr char ReplayLinksName[] = "ruzev.replays";
// A links file is a few dozen lines; a load reads no more than this.
inline constexpr std::size_t ReplayLinksReadLimit = 64 * 1024;

inline constexpr int TableTypes = 8;
inline constexpr int TablePlaces = 5;
// The scores of the winners tables: [game type 1..8 - 1][place 1..5 - 1].
using TTableScores = std::array<std::array<int32_t, TablePlaces>, TableTypes>;

// One line of the links file: the replay of the game of this type that scored this much.
struct TReplayLink {
  int32_t GameType = 0;
  int32_t Score = 0;
  std::string File;  // a name in the replays folder

  bool operator==(const TReplayLink&) const = default;
};

// The links file as read: its good lines, and the damaged ones, which are named and carried over
// unchanged when the file is written again.
struct TReplayLinks {
  std::vector<TReplayLink> Links;
  std::vector<std::string> DamagedLines;
  std::vector<std::string> Problems;  // one per damaged line: "PLACE:LINE: what is wrong"
};

// Lines "TYPE SCORE FILE"; '#' starts a comment line. place names the file in the problems.
TReplayLinks ParseReplayLinks(std::string_view text, std::string_view place);
std::string FormatReplayLinks(const TReplayLinks& links);

// The table after a game of this type ends with score: inserted at the first place it beats,
// the places below moved down, as the winner entry does it. Unchanged when it beats none.
TTableScores WithScoreInserted(TTableScores table, int32_t gameType, int32_t score);

// For each entry of the table, the index in links of its replay, or -1. An entry takes the
// oldest link of its type and score not taken by a place above it (equal scores rank by age).
using TLinkMatch = std::array<std::array<int, TablePlaces>, TableTypes>;
TLinkMatch MatchLinks(const std::vector<TReplayLink>& links, const TTableScores& table);

// The replays folder: DIR/replays with --data-dir DIR, else $XDG_DATA_HOME/tarvolin/replays
// (~/.local/share/tarvolin/replays); empty when there is no home to keep them in.
std::string ReplaysFolder(const TEnvironment& env, std::string_view dataDir);
// The folder that must be there before the replays folder is made (as WinnersBase).
std::string ReplaysBase(const TEnvironment& env, std::string_view dataDir);

// A record file's name for a game that ended at time now: game-YYYYMMDD-HHMMSS-NNN.tvr in UTC,
// so names sort as the games ended; NNN tells apart games ending in the same second.
std::string ReplayFileName(std::time_t now, int sequence);
// True for the names ReplayFileName gives: only such files are ever removed.
bool IsReplayFileName(std::string_view name);

class TReplayStore {
 public:
  // folder holds the records (made below base when missing); linksFolder holds the links file
  // (the winners file's folder; "" is the working directory).
  TReplayStore(std::string folder, std::string base, std::string linksFolder);

  // Writes a finished game's record (atomically: whole or not at all), links it when the game
  // reached its winners table (table is the table before the game's score was inserted), drops
  // the links of entries no longer on a table and removes the records beyond the kept ones.
  // Returns the record's path; empty when it could not be written (then Problems() says why).
  std::string Keep(std::span<const uint8_t> record, int32_t gameType, int32_t score,
                   const TTableScores& table, std::time_t now);

  // The record of the entry at place (1..5) of the game type's table; empty when it has none.
  std::string ReplayOf(int32_t gameType, int place, const TTableScores& table);
  // The newest record in the folder; empty when there is none.
  std::string Latest() const;
  const std::string& Folder() const { return folder_; }

  // What went wrong since the last call, one line each, naming the file; then forgotten.
  std::vector<std::string> TakeProblems();

 private:
  TReplayLinks LoadLinks();
  void UpdateLinks(const TReplayLink* added, const TTableScores& table);
  void RemoveUnkept(const std::vector<TReplayLink>& links);
  std::string LinksPath() const;

  std::string folder_;
  std::string base_;
  std::string linksFolder_;
  std::vector<std::string> problems_;
};

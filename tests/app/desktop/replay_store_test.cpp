// Tests of the desktop's kept replays: the links file (damaged ones included), which entry owns
// which replay, and which records stay in the folder as games come and go.
#include "app/desktop/replay_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/replay/record.h"
#include "engine/globals.h"
#include "tests/support/recorded_games.h"
#include "tests/support/test_support.h"
#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;

// 13 December 2026, 02:00:00 UTC
constexpr std::time_t SomeTime = 1797127200;

void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Type 2's table holds 900, 800, 700, 600, 500; the other types are empty.
TTableScores SomeTable() {
  TTableScores table{};
  table[1] = {900, 800, 700, 600, 500};
  return table;
}

TEST(ReplayLinks, GoodLinesReadAndDamagedOnesNamedAndCarriedOver) {
  const std::string text =
      "# comment\n"
      "2 900 game-20261213-020000-000.tvr\n"
      "\n"
      "9 100 game-20261213-020000-001.tvr\n"
      "2 -5 game-20261213-020000-002.tvr\n"
      "2 800 ../../etc/passwd\n"
      "2 800\n"
      "8 0 game-20261213-020000-003.tvr\n";
  const TReplayLinks links = ParseReplayLinks(text, "ruzev.replays");
  const std::vector<TReplayLink> good = {{2, 900, "game-20261213-020000-000.tvr"},
                                         {8, 0, "game-20261213-020000-003.tvr"}};
  EXPECT_EQ(links.Links, good);
  const std::vector<std::string> problems = {
      "ruzev.replays:4: the game type is not 1..8",
      "ruzev.replays:5: the score is not a number",
      "ruzev.replays:6: not the name of a kept replay",
      "ruzev.replays:7: expected TYPE SCORE FILE",
  };
  EXPECT_EQ(links.Problems, problems);

  // written again, the damaged lines stay as they were and the good ones read back the same
  const TReplayLinks again = ParseReplayLinks(FormatReplayLinks(links), "x");
  EXPECT_EQ(again.Links, links.Links);
  EXPECT_EQ(again.DamagedLines, links.DamagedLines);
}

TEST(ReplayLinks, ReplayFileNamesSortAsTheGamesEnded) {
  EXPECT_EQ(ReplayFileName(SomeTime, 0), "game-20261213-020000-000.tvr");
  EXPECT_EQ(ReplayFileName(SomeTime + 61, 7), "game-20261213-020101-007.tvr");
  EXPECT_LT(ReplayFileName(SomeTime, 9), ReplayFileName(SomeTime, 10));
  EXPECT_LT(ReplayFileName(SomeTime, 999), ReplayFileName(SomeTime + 1, 0));
  const char* notOurs[] = {"game-20261213-020000-000.TVR", "game-20261213-020000-00a.tvr",
                           "game-20261213x020000-000.tvr", "mine.tvr", "ruzev.dat",
                           "game-20261213-020000-000.tvr.Ab12Cd"};
  for (const char* name : notOurs) EXPECT_FALSE(IsReplayFileName(name)) << name;
}

TEST(ReplayLinks, ScoreInsertedAsTheWinnerEntryDoes) {
  struct TCase {
    int32_t Score;
    std::array<int32_t, TablePlaces> Type2;
  };
  const TCase cases[] = {
      {800, {900, 800, 800, 700, 600}},  // an equal score ranks below the stored one
      {500, {900, 800, 700, 600, 500}},  // must beat the fifth place
      {901, {901, 900, 800, 700, 600}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(WithScoreInserted(SomeTable(), 2, c.Score)[1], c.Type2) << c.Score;
    EXPECT_EQ(WithScoreInserted(SomeTable(), 2, c.Score)[0], SomeTable()[0]);
  }
}

// Equal scores: the older game has the higher place, as in the table.
TEST(ReplayLinks, EachEntryTakesTheOldestLinkOfItsScore) {
  const std::vector<TReplayLink> links = {
      {2, 800, "game-20261213-030000-000.tvr"},  // newer
      {2, 800, "game-20261213-020000-000.tvr"},  // older
      {3, 900, "game-20261213-020000-001.tvr"},  // another type
      {2, 555, "game-20261213-020000-002.tvr"},  // no entry of this score
  };
  TTableScores table = SomeTable();
  table[1] = {900, 800, 800, 700, 600};
  const TLinkMatch match = MatchLinks(links, table);
  const std::array<int, TablePlaces> type2 = {-1, 1, 0, -1, -1};
  EXPECT_EQ(match[1], type2);
  EXPECT_EQ(match[2][0], -1);  // type 3's table holds no 900
}

TEST(ReplayLinks, FoldersFollowTheDataDirectory) {
  const TEnvironment env{"/home/ann", "", ""};
  EXPECT_EQ(ReplaysFolder(env, ""), "/home/ann/.local/share/tarvolin/replays");
  EXPECT_EQ(ReplaysFolder({"/home/ann", "", "/data"}, ""), "/data/tarvolin/replays");
  EXPECT_EQ(ReplaysFolder({"/home/ann", "", "relative"}, ""),
            "/home/ann/.local/share/tarvolin/replays");
  EXPECT_EQ(ReplaysFolder(env, "/tmp/d"), "/tmp/d/replays");
  EXPECT_EQ(ReplaysFolder({}, ""), "");
  EXPECT_EQ(ReplaysBase(env, ""), "/home/ann");
  EXPECT_EQ(ReplaysBase(env, "/tmp/d"), "");
}

// A store in a fresh folder: records in replays/, the links beside them.
class ReplayStoreTest : public ::testing::Test {
 protected:
  ReplayStoreTest() : directory_("tarvolin-replay-store"), store_("replays", "", "") {}

  std::string KeepGame(int32_t type, int32_t score, std::time_t when) {
    const std::vector<uint8_t> record = {'T', 'V', 'R', static_cast<uint8_t>(score & 0xFF)};
    std::string path = store_.Keep(record, type, score, table_, when);
    table_ = WithScoreInserted(table_, type, score);
    return path;
  }

  TempWorkingDirectory directory_;
  TReplayStore store_;
  TTableScores table_ = SomeTable();
};

TEST_F(ReplayStoreTest, WinnersGamesAreLinkedAndFoundByTheirPlace) {
  const std::string winner = KeepGame(2, 850, SomeTime);
  const std::string other = KeepGame(2, 400, SomeTime + 1);
  ASSERT_FALSE(winner.empty());
  EXPECT_EQ(ReadWholeFile(winner), std::string("TVR\x52", 4));
  EXPECT_EQ(store_.ReplayOf(2, 2, table_), winner);  // 850 is second, after 900
  EXPECT_EQ(store_.ReplayOf(2, 1, table_), "");      // 900 has no replay
  EXPECT_EQ(store_.ReplayOf(9, 1, table_), "");
  EXPECT_EQ(store_.Latest(), other);
  EXPECT_EQ(ReadWholeFile(ReplayLinksName),
            "# TARVOLIN: the replays of the winners' games (TYPE SCORE FILE)\n"
            "2 850 game-20261213-020000-000.tvr\n");
  EXPECT_TRUE(store_.TakeProblems().empty());
}

TEST_F(ReplayStoreTest, GamesEndingInOneSecondKeepApart) {
  const std::string first = KeepGame(1, 10, SomeTime);
  const std::string second = KeepGame(1, 20, SomeTime);
  EXPECT_NE(first, second);
  EXPECT_EQ(store_.Latest(), second);
  EXPECT_EQ(ReadWholeFile(first).back(), 10);
}

// The newest 50 other games stay, a winner's game stays as long as it is on its table, and
// files that are not the game's own are never touched.
TEST_F(ReplayStoreTest, KeepsTheWinnersAndTheNewestOthers) {
  fs::create_directories("replays");
  WriteText("replays/mine.tvr", "the player's own file");
  const std::string winner = KeepGame(2, 650, SomeTime);  // fourth place
  std::vector<std::string> others;
  for (int i = 1; i <= 55; ++i) others.push_back(KeepGame(2, 10, SomeTime + i));
  std::vector<std::string> expected = {"mine.tvr", fs::path(winner).filename().string()};
  for (std::size_t i = 5; i < others.size(); ++i) {
    expected.push_back(fs::path(others[i]).filename().string());
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names("replays"), expected);
  EXPECT_EQ(store_.ReplayOf(2, 4, table_), winner);

  // two better games push 650 off the table: its link goes, and it is the oldest of the others
  KeepGame(2, 1000, SomeTime + 100);
  KeepGame(2, 1001, SomeTime + 101);
  EXPECT_EQ(store_.ReplayOf(2, 5, table_), "");
  EXPECT_FALSE(fs::exists(winner));
  EXPECT_TRUE(fs::exists("replays/mine.tvr"));
  EXPECT_EQ(Names("replays").size(), 1 + 2 + KeptOtherReplays);
}

TEST_F(ReplayStoreTest, DamagedLinksAreNamedAndTheGoodOnesKept) {
  const std::string winner = KeepGame(2, 850, SomeTime);
  std::string links = ReadWholeFile(ReplayLinksName);
  links += "2 x game-20261213-020000-009.tvr\n";
  WriteText(ReplayLinksName, links);

  EXPECT_EQ(store_.ReplayOf(2, 2, table_), winner);
  const std::vector<std::string> named = {"ruzev.replays:3: the score is not a number"};
  EXPECT_EQ(store_.TakeProblems(), named);

  KeepGame(2, 870, SomeTime + 1);
  EXPECT_EQ(store_.TakeProblems(), named);
  EXPECT_NE(ReadWholeFile(ReplayLinksName).find("2 x game-20261213-020000-009.tvr\n"), std::string::npos);
  EXPECT_EQ(store_.ReplayOf(2, 3, table_), winner);
}

// A link whose record is gone is named, not followed; a links file that cannot be read is never
// overwritten, and the records stay.
TEST_F(ReplayStoreTest, MissingRecordsAndUnreadableLinks) {
  const std::string winner = KeepGame(2, 850, SomeTime);
  fs::remove(winner);
  EXPECT_EQ(store_.ReplayOf(2, 2, table_), "");
  const std::vector<std::string> gone = {winner + ": the replay is gone"};
  EXPECT_EQ(store_.TakeProblems(), gone);

  fs::remove(ReplayLinksName);
  fs::create_directory(ReplayLinksName);  // not a file
  const std::string next = KeepGame(2, 870, SomeTime + 1);
  EXPECT_TRUE(fs::exists(next));
  const std::vector<std::string> problems = store_.TakeProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("ruzev.replays could not be written"), std::string::npos)
      << problems[0];
  EXPECT_TRUE(fs::is_directory(ReplayLinksName));
}

TEST(ReplayStore, NoPlaceToKeepThemIsNamed) {
  TReplayStore store("", "", "");
  EXPECT_EQ(store.Keep(std::vector<uint8_t>{1}, 1, 5, {}, SomeTime), "");
  EXPECT_EQ(store.TakeProblems().size(), 1u);
  EXPECT_EQ(store.Latest(), "");
}

// The desktop keeps a finished game at the tick its record closes, with the table as it is then:
// the winner entry has not put the score in yet. The bot's games on an empty table (every score
// above 0 gets in), kept so, are then found by their places.
TEST(DesktopRecords, AWinnersGameIsFoundByItsPlaceOnTheTable) {
  TempWorkingDirectory directory("tarvolin-desktop-records");
  TReplayStore store("replays", "", "");
  TGameOptions rulesOnly;  // the scratch folder holds no art
  rulesOnly.RulesOnly = true;
  TRecordingGame game(4, rulesOnly);
  const auto table = [] {
    TTableScores scores{};
    for (std::size_t type = 0; type < TableTypes; ++type) {
      for (std::size_t place = 0; place < TablePlaces; ++place) {
        scores[type][place] = WinnerScores[type + 1][place + 1];
      }
    }
    return scores;
  };
  uint32_t kept = 0;
  std::time_t when = SomeTime;
  int winners = 0;
  game.Game().AfterTick = [&] {
    game.Recorder.AfterTick(game.Game().Form);
    if (game.Recorder.FinishedCount() == kept) return;
    kept = game.Recorder.FinishedCount();
    const int32_t score = game.Recorder.FinishedClose().Figures.Score;
    if (score > table()[static_cast<std::size_t>(GameMode - 1)][TablePlaces - 1]) ++winners;
    EXPECT_FALSE(store.Keep(game.Recorder.FinishedRecord(), GameMode, score, table(), when++).empty());
  };
  game.Load();
  game.ChooseBoard(3);
  game.Bot(30000);
  ASSERT_GE(winners, 2);  // the fixture shows the fault only with winners' games in it
  for (int place = 1; place <= TablePlaces; ++place) {
    const int32_t score = table()[2][static_cast<std::size_t>(place - 1)];
    const std::string path = store.ReplayOf(3, place, table());
    SCOPED_TRACE(place);
    if (score == 0) continue;
    ASSERT_FALSE(path.empty());
    const std::string bytes = ReadWholeFile(path);
    TDecodedRecord record;
    ASSERT_TRUE(DecodeRecord({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, record).Ok());
    EXPECT_EQ(record.Close.Figures.Score, score);
  }
}

}  // namespace

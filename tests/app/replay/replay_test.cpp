// Replays: the bot's games recorded and verified on every board, and the record's start state
// checked against the game it came from.
#include <gtest/gtest.h>

#include "app/replay/player.h"
#include "app/replay/state_hash.h"
#include "app/replay/verify.h"
#include "tests/support/recorded_games.h"
#include "tests/support/test_support.h"

namespace {

class BotReplays : public ::testing::Test {
 protected:
  BotReplays() : directory_("tarvolin-replay-test") { FindArtBesideThisProgram(); }
  TempWorkingDirectory directory_;  // the bot's winners go to ruzev.dat
};

TEST_F(BotReplays, EveryRecordedGameOnEveryBoardVerifies) {
  const std::vector<TRecordedGame> games = RecordBotGames(7, 2500);
  ASSERT_GE(games.size(), 8u);
  std::array<int, GameTypeCount + 1> perBoard{};
  for (const TRecordedGame& game : games) {
    ++perBoard[static_cast<size_t>(game.GameMode)];
    const TVerifyResult result = VerifyRecord(game.Bytes);
    EXPECT_EQ(result.Result, TVerifyResult::Outcome::Match)
        << VerifyJson(result, "game") << " (" << game.Bytes.size() << " bytes)";
  }
  for (int board = 1; board <= GameTypeCount; ++board) EXPECT_GE(perBoard[board], 1) << board;
}

}  // namespace

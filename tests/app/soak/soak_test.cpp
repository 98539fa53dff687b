// A short soak: the bot plays every board for a while with the board's invariants checked after
// every tick. The long one is scripts/soak.sh.
#include "app/soak/soak.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

TEST(Soak, TheBotPlaysEveryBoardWithoutBreakingAnInvariant) {
  TempWorkingDirectory directory("tarvolin-soak-test");  // the bot's winners go to ruzev.dat
  SetExecutablePath(TARVOLIN_BUILD_DIR "/tarvolin_tests");
  const TSoakReport report = RunSoak(600, 3);
  EXPECT_EQ(report.Failure, "");
  EXPECT_GE(report.Ticks, 8 * 600);
  EXPECT_GE(report.GamesStarted, 8);  // a game on every board
  EXPECT_GT(report.StonesPlaced, 0);
  EXPECT_GT(report.Kills, 0);
}

}  // namespace

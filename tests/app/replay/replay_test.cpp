// Replays of real games: the bot's games recorded on every board and verified with the rules
// alone, the start state a player makes, the ways a record closes, and a changed claim caught.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/replay/player.h"
#include "app/replay/state_hash.h"
#include "app/replay/verify.h"
#include "engine/shell/input.h"
#include "tests/support/recorded_games.h"
#include "tests/support/test_support.h"

namespace {

class Replays : public ::testing::Test {
 protected:
  Replays() : directory_("tarvolin-replay-test") { FindArtBesideThisProgram(); }
  TempWorkingDirectory directory_;  // the bot's winners go to ruzev.dat
};

void ExpectMatch(const TRecordedGame& game, const std::string& name) {
  const TVerifyResult result = VerifyRecord(game.Bytes);
  EXPECT_EQ(result.Result, TVerifyResult::Outcome::Match)
      << name << ": " << VerifyJson(result, name) << " (" << game.Bytes.size() << " bytes)";
}

// The games were played with drawing, lighting and sound; verifying replays them with the rules
// alone. Equal final state hashes over many games show that skipping the drawing changes no
// rule's outcome, and that the record's start state is all a game depends on: each game after
// the first begins on what the one before left (its pool, pop-ups, generator, pointer).
TEST_F(Replays, TheBotsGamesOnEveryBoardVerifyWithTheRulesAlone) {
  for (const uint64_t seed : {7u, 8u}) {
    const std::vector<TRecordedGame> games = RecordBotGames(seed, 2500);
    ASSERT_GE(games.size(), 8u);
    std::array<int, GameTypeCount + 1> perBoard{};
    int over = 0;
    for (size_t i = 0; i < games.size(); ++i) {
      ++perBoard[static_cast<size_t>(games[i].GameMode)];
      over += games[i].Close.End == TRecordEnd::Over;
      ExpectMatch(games[i], "seed " + std::to_string(seed) + " game " + std::to_string(i));
    }
    for (int board = 1; board <= GameTypeCount; ++board) EXPECT_GE(perBoard[board], 1) << board;
    EXPECT_GT(over, 0);  // games that ended on their own, not only games left by ENDE
  }
}

// The player's start state is the recorded game's at the end of its START tick.
TEST_F(Replays, ThePlayersStartIsTheRecordedGamesStart) {
  TRecordingGame recording(3);
  recording.Load();
  recording.ChooseBoard(6);
  recording.Bot(300);  // the bot presses START, then plays
  // a second game, begun where the first one left the pointer, buttons and generator; the left
  // button stays held, so the click is still due
  THeadlessGame& game = recording.Game();
  game.Move(ButtonCentre(ButtonStart).X, ButtonCentre(ButtonStart).Y);
  game.Press(TMouseButton::Left);
  game.Tick();
  ASSERT_TRUE(recording.Recorder.Recording());
  // a record closed right at its start holds the state hash of the start
  recording.Recorder.CloseAsLeft();
  ASSERT_EQ(recording.Recorder.FinishedClose().Figures.Ticks, 0u);
  const uint64_t startHash = recording.Recorder.FinishedClose().Figures.StateHash;
  EXPECT_EQ(startHash, RulesStateHash());
  TDecodedRecord record;
  const auto bytes = recording.Recorder.FinishedRecord();
  ASSERT_TRUE(DecodeRecord(bytes, record).Ok());

  TestGame replay(99);  // another seed: the record's generator replaces it
  TReplayPlayer player;
  ASSERT_TRUE(player.Start(replay.Form, record)) << player.Problem();
  EXPECT_EQ(GameMode, 6);
  EXPECT_EQ(player.Figures().StateHash, startHash);
  EXPECT_TRUE(player.Done());
}

// A request and a swallowed click (the desktop's keys and pause) are part of the game.
TEST_F(Replays, RequestsAndForgottenPressesReplay) {
  TRecordingGame recording(4);
  recording.Load();
  recording.ChooseBoard(2);
  recording.Bot(200);
  THeadlessGame& game = recording.Game();
  ASSERT_TRUE(RecordAndRequest(recording.Recorder, game.Form, TGameRequest::Exit));
  game.Tick(5);  // the exit dialog is open
  ASSERT_EQ(DialogOpen, 1);
  recording.PressFor(ButtonCentre(ButtonNein));
  RecordAndDeliver(recording.Recorder, game.Form, PressEvent(TMouseButton::Left, MouseX, MouseY));
  RecordAndForgetLeftPress(recording.Recorder, game.Form);  // the release will not click
  game.Tick();
  RecordAndDeliver(recording.Recorder, game.Form, ReleaseEvent(TMouseButton::Left, MouseX, MouseY));
  recording.Bot(300);
  recording.Recorder.CloseAsLeft();
  ASSERT_TRUE(recording.Recorder.HasFinishedRecord());
  const auto bytes = recording.Recorder.FinishedRecord();
  ExpectMatch({{bytes.begin(), bytes.end()}, recording.Recorder.FinishedClose(), 2}, "requests");
}

// A game whose events outgrow the buffer closes as too long at the last tick whose events all
// fit, and that record still verifies.
TEST_F(Replays, AGameTooLongForTheBufferClosesAtItsLastWholeTick) {
  TRecorder small(200);
  TestGame game(5);
  game.BeforeInput = [&](const TInputEvent& event) { small.NoteInput(event); };
  game.AfterTick = [&] { small.AfterTick(game.Form); };
  game.Load();
  TBot bot;
  bot.Seed(5);
  bot.Play(game, 3000);
  ASSERT_TRUE(small.HasFinishedRecord());
  EXPECT_EQ(small.FinishedClose().End, TRecordEnd::TooLong);
  const auto bytes = small.FinishedRecord();
  EXPECT_LE(bytes.size(), 200 + RecordFrameBytes);
  ExpectMatch({{bytes.begin(), bytes.end()}, small.FinishedClose(), GameMode}, "too long");
}

// A new START closes the running game as left at the tick before it; quitting closes it too.
TEST_F(Replays, ANewStartAndAQuitCloseTheRunningGameAsLeft) {
  TRecordingGame recording(6);
  recording.Load();
  recording.ChooseBoard(4);
  recording.Bot(400);
  ASSERT_TRUE(recording.Recorder.Recording());
  const size_t before = recording.Records.size();
  recording.PressFor(ButtonCentre(ButtonStart));
  ASSERT_EQ(recording.Records.size(), before + 1);
  EXPECT_EQ(recording.Records.back().Close.End, TRecordEnd::Left);
  ExpectMatch(recording.Records.back(), "left by START");

  recording.Bot(200);
  ASSERT_TRUE(RecordAndRequest(recording.Recorder, recording.Game().Form, TGameRequest::Leave));
  recording.Game().Tick();
  ASSERT_TRUE(recording.Game().Ended());
  ASSERT_EQ(recording.Records.size(), before + 2);
  EXPECT_EQ(recording.Records.back().Close.End, TRecordEnd::Left);
  ExpectMatch(recording.Records.back(), "left by quitting");
}

// A record whose claimed figures were changed, with its checksum made right again, replays to
// other figures: a mismatch that names what differs.
TEST_F(Replays, AChangedClaimIsAMismatch) {
  const std::vector<TRecordedGame> games = RecordBotGames(11, 600);
  ASSERT_FALSE(games.empty());
  TDecodedRecord record;
  ASSERT_TRUE(DecodeRecord(games[0].Bytes, record).Ok());
  TRecordClose claimed = record.Close;
  claimed.Figures.Score += 1000;
  const std::vector<uint8_t> forged =
      EncodeRecord(record.Header, claimed, ReadAllEvents(record));
  const TVerifyResult result = VerifyRecord(forged);
  EXPECT_EQ(result.Result, TVerifyResult::Outcome::Mismatch);
  EXPECT_EQ(VerifyExitStatus(result), 3);
  EXPECT_NE(result.Reason.find("Score"), std::string::npos) << result.Reason;
  EXPECT_EQ(result.Replayed.Score + 1000, result.Claimed.Score);
}

}  // namespace

namespace {

// The saved records (one per board, the bot's play) verify here; the desktop app and the web
// build replay the same files to the same final state hash.
TEST(SavedRecords, EveryBoardsRecordVerifies) {
  for (int board = 1; board <= GameTypeCount; ++board) {
    const std::string file = std::string(TARVOLIN_SOURCE_DIR "/tests/app/replay/records/board-") +
                             std::to_string(board) + ".tvr";
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TVerifyResult result = VerifyRecord(bytes);
    EXPECT_EQ(result.Result, TVerifyResult::Outcome::Match) << VerifyJson(result, file);
    EXPECT_EQ(result.GameMode, board) << file;
  }
}

}  // namespace

// The leaderboard server's request checks and its reading of the verifier's answer, without a
// socket or a database.
#include "server/request.h"

#include <gtest/gtest.h>

#include "server/rate_limit.h"
#include "tests/support/recorded_games.h"

namespace server {
namespace {

struct TNameCase {
  const char* Sent;
  const char* Kept;  // nullptr: refused
};

// Lower case is raised to capitals, an empty name is kept as "-", seven letters pass and eight are
// refused, and digits, spaces, a bare "-" and a two-byte UTF-8 letter are all refused.
TEST(ServerRequest, NamesFollowTheWinnerEntry) {
  const TNameCase cases[] = {
      {"ANNA", "ANNA"},   {"anna", "ANNA"},       {"", "-"},          {"ABCDEFG", "ABCDEFG"},
      {"ABCDEFGH", nullptr}, {"AB1", nullptr},    {"A B", nullptr},   {"-", nullptr},
      {"\xc3\x84RGER", nullptr} /* Ä: not on the entry's letter row */,
  };
  for (const auto& item : cases) {
    const auto checked = CheckName(item.Sent);
    if (item.Kept == nullptr) {
      EXPECT_FALSE(checked) << item.Sent;
      // Every refusal must give a reason that contains "name", so a caller can tell which field
      // failed.
      EXPECT_NE(checked.Error.find("name"), std::string::npos) << item.Sent;
    } else {
      ASSERT_TRUE(checked) << item.Sent << ": " << checked.Error;
      EXPECT_EQ(*checked.Value, item.Kept);
    }
  }
  // The string_view is built with an explicit length of 3 so the zero byte stays in; a plain const
  // char* would end at it and test only "A".
  EXPECT_FALSE(CheckName(std::string_view("A\0B", 3)));  // a zero byte inside the name
}

TEST(ServerRequest, TokensIdsAndGameTypes) {
  // A token of 16 characters is the shortest accepted, and MaxTokenLength is inclusive; the last
  // case is refused even though it starts with a token that passes on its own.
  EXPECT_TRUE(CheckToken("0123456789abcdef"));
  EXPECT_TRUE(CheckToken(std::string(MaxTokenLength, 'x')));
  EXPECT_FALSE(CheckToken("0123456789abcde"));  // one too short
  EXPECT_FALSE(CheckToken(std::string(MaxTokenLength + 1, 'x')));
  EXPECT_FALSE(CheckToken("0123456789abcdef'; DROP TABLE replays;--"));

  // A replay id is 32 lower-case hex characters; capitals, 31 characters and a path-like string
  // are each refused.
  EXPECT_TRUE(CheckReplayId("0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(CheckReplayId("0123456789ABCDEF0123456789abcdef"));  // capitals never come out
  EXPECT_FALSE(CheckReplayId("0123456789abcdef0123456789abcde"));
  EXPECT_FALSE(CheckReplayId("../../../../etc/passwd0123456789a"));

  // A pair with -1 expects refusal: only plain decimal digits for 0..7 pass, and signs, a trailing
  // space, empty text, hex and a number too large for any integer are refused.
  const std::pair<const char*, int> gameTypes[] = {
      {"0", 0}, {"7", 7}, {"8", -1}, {"-1", -1}, {"+1", -1}, {"1 ", -1}, {"", -1}, {"0x1", -1},
      {"99999999999999999999999", -1}};
  for (const auto& [text, expected] : gameTypes) {
    const auto checked = CheckGameType(text);
    if (expected < 0) {
      EXPECT_FALSE(checked) << text;
    } else {
      ASSERT_TRUE(checked) << text;
      EXPECT_EQ(*checked.Value, expected);
    }
  }
}

TEST(ServerRequest, RecordSizeAndBoardQueries) {
  // Zero bytes is refused, and MaxRecordBytes itself is still accepted.
  EXPECT_FALSE(CheckRecordSize(0));
  EXPECT_TRUE(CheckRecordSize(MaxRecordBytes));
  EXPECT_FALSE(CheckRecordSize(MaxRecordBytes + 1));

  // When period, limit and offset are all absent, the query falls back to TPeriod::All,
  // DefaultBoardLimit and offset 0.
  const auto defaults = CheckBoardQuery(std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults.Value->Period, TPeriod::All);
  EXPECT_EQ(defaults.Value->Limit, DefaultBoardLimit);
  EXPECT_EQ(defaults.Value->Offset, 0);

  const auto week = CheckBoardQuery("week", "100", "40");
  ASSERT_TRUE(week);
  EXPECT_EQ(week.Value->Period, TPeriod::Week);
  EXPECT_EQ(week.Value->Limit, 100);
  EXPECT_EQ(week.Value->Offset, 40);

  // Unknown or empty periods are refused, the limit must lie in 1..100, an empty limit is refused
  // although an absent one is not, and offsets -1 and 1000001 are refused.
  EXPECT_FALSE(CheckBoardQuery("month", std::nullopt, std::nullopt));
  EXPECT_FALSE(CheckBoardQuery("", std::nullopt, std::nullopt));
  EXPECT_FALSE(CheckBoardQuery(std::nullopt, "0", std::nullopt));
  EXPECT_FALSE(CheckBoardQuery(std::nullopt, "101", std::nullopt));
  EXPECT_FALSE(CheckBoardQuery(std::nullopt, "", std::nullopt));
  EXPECT_FALSE(CheckBoardQuery(std::nullopt, std::nullopt, "-1"));
  EXPECT_FALSE(CheckBoardQuery(std::nullopt, std::nullopt, "1000001"));
}

// A real record: the bot plays on board 4 with the rules alone, and the game is closed as left.
std::vector<uint8_t> BotRecord() {
  // Seed 3 with the rules alone; CloseAsLeft must come before FinishedRecord so that the record
  // holds the closed game.
  TGameOptions options;
  options.RulesOnly = true;
  TRecordingGame game(3, options);
  game.Load();
  game.ChooseBoard(4);
  game.Bot(1500);
  game.Recorder.CloseAsLeft();
  const auto bytes = game.Recorder.FinishedRecord();
  return {bytes.begin(), bytes.end()};
}

TEST(ServerRequest, OnlyRecordsTheGameReadsAreTaken) {
  const std::vector<uint8_t> record = BotRecord();
  const auto taken = CheckRecordBytes(record);
  ASSERT_TRUE(taken) << taken.Error;
  EXPECT_EQ(*taken.Value, 3);  // board 4 of the game is board 3 of the leaderboard

  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* ReasonHolds;
  };
  std::vector<uint8_t> flipped = record;
  // Toggling bit 0x20 of the middle byte leaves the size unchanged, so only the record's own
  // checks can catch it.
  flipped[flipped.size() / 2] ^= 0x20;
  std::vector<uint8_t> newerRules = record;
  newerRules[5] = 99;  // the rules version, after the magic and the format version
  // ReasonHolds is a substring the error must contain; refusals from reading the record start with
  // "record: ", while empty and oversized input have their own wording.
  const TCase cases[] = {
      {"empty", {}, "empty"},
      {"not a record", {'G', 'I', 'F', '8', '9', 'a'}, "record: "},
      {"cut short", {record.begin(), record.begin() + static_cast<long>(record.size() / 2)},
       "record: "},
      {"a byte changed", flipped, "record: "},
      {"other rules", newerRules, "record: "},
      {"too large", std::vector<uint8_t>(MaxRecordBytes + 1, 0), "larger than"},
  };
  for (const auto& item : cases) {
    const auto refused = CheckRecordBytes(item.Bytes);
    EXPECT_FALSE(refused) << item.What;
    EXPECT_NE(refused.Error.find(item.ReasonHolds), std::string::npos)
        << item.What << ": " << refused.Error;
  }
}

// The verifier's answers, as `tarvolin-headless --verify` prints them.
constexpr const char* Match =
    R"({"file":"a.tvr","result":"match","reason":"","GameType":2,"Score":1200,"Kills":30,)"
    R"("StonesPlaced":60,"Ticks":5000,"StateHash":"0123456789abcdef","claimed":{"Score":1200,)"
    R"("Kills":30,"StonesPlaced":60,"Ticks":5000,"StateHash":"0123456789abcdef"}})";
constexpr const char* Mismatch =
    R"({"file":"a.tvr","result":"mismatch","reason":"Score differs","GameType":2,"Score":1200,)"
    R"("Kills":30,"StonesPlaced":60,"Ticks":5000,"StateHash":"0123456789abcdef","claimed":)"
    R"({"Score":99999,"Kills":30,"StonesPlaced":60,"Ticks":5000,"StateHash":"0123456789abcdef"}})";
// says match, but the figures do not agree: never ranked
constexpr const char* FalseMatch =
    R"({"file":"a.tvr","result":"match","reason":"","GameType":2,"Score":1200,"Kills":30,)"
    R"("StonesPlaced":60,"Ticks":5000,"StateHash":"0123456789abcdef","claimed":{"Score":1300,)"
    R"("Kills":30,"StonesPlaced":60,"Ticks":5000,"StateHash":"0123456789abcdef"}})";

// Status is the verifier's exit status; a case passes when the verdict matches Verified and the
// reason contains ReasonHolds, which the empty string always does.
TEST(ServerVerifierAnswer, OnlyAnAgreedMatchIsVerified) {
  struct TCase {
    const char* Answer;
    int Status;
    bool Verified;
    const char* ReasonHolds;
  };
  // Verified needs three things together: the line says match, the replayed figures equal the
  // claimed ones, and the status is 0. FalseMatch fails on its claimed Score of 1300 against 1200,
  // and status 139 overrides a match line.
  const TCase cases[] = {
      {Match, 0, true, ""},
      {Mismatch, 3, false, "Score differs"},
      {FalseMatch, 0, false, "differ"},
      {Match, 3, false, "status 3"},  // the line and the status disagree
      {R"({"file":"a.tvr","result":"damaged","reason":"bad checksum"})", 2, false, "bad checksum"},
      {"", 0, false, "not a JSON object"},
      {"[1,2]", 0, false, "not a JSON object"},
      {R"({"result":"match","GameType":9})", 0, false, "game type"},
      {R"({"result":"match","GameType":2,"Score":"1200"})", 0, false, "figures"},
      {Match, 139, false, "status 139"},
      {"{\"result\":\"match\"", 0, false, "not a JSON object"},
  };
  for (const auto& item : cases) {
    const auto outcome = ReadVerifierAnswer(item.Answer, item.Status);
    EXPECT_EQ(outcome.Verdict == TVerdict::Verified, item.Verified) << item.Answer;
    EXPECT_NE(outcome.Reason.find(item.ReasonHolds), std::string::npos)
        << item.Answer << " gave " << outcome.Reason;
  }
  // Output after the first line is ignored, and the verified answer carries the game type along
  // with both sets of figures.
  const auto verified = ReadVerifierAnswer(std::string(Match) + "\nmore output", 0);
  ASSERT_EQ(verified.Verdict, TVerdict::Verified);
  EXPECT_EQ(verified.GameType, 2);
  EXPECT_EQ(verified.Replayed->Score, 1200);
  EXPECT_EQ(verified.Claimed->StateHash, "0123456789abcdef");
  // a rejection after replaying keeps both sets of figures to show
  const auto rejected = ReadVerifierAnswer(Mismatch, 3);
  ASSERT_TRUE(rejected.Claimed);
  EXPECT_EQ(rejected.Claimed->Score, 99999);
  EXPECT_EQ(rejected.Replayed->Score, 1200);
}

TEST(ServerRateLimit, BucketsRefillWithTimeAndKeepKeysApart) {
  // A rate of 60 per minute with room for 3: three calls at t=100 empty the bucket, half a second
  // refills only half a token, and by t=101 one whole token is back.
  TRateLimiter limiter(60, 3);  // one a second, three at once
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", 100.0));
  EXPECT_FALSE(limiter.Allow("a", 100.0));
  EXPECT_TRUE(limiter.Allow("b", 100.0));  // another key has its own bucket
  EXPECT_FALSE(limiter.Allow("a", 100.5));
  EXPECT_TRUE(limiter.Allow("a", 101.0));
  EXPECT_FALSE(limiter.Allow("a", 50.0));  // a clock that steps back gives nothing
  // After the step back to t=50, t=200 is far enough ahead of the last allowed call for a token to
  // be back.
  EXPECT_TRUE(limiter.Allow("a", 200.0));

  // A rate of 0 is unlimited: every call is allowed and no key is stored, so KeyCount stays 0.
  TRateLimiter open(0, 1);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(open.Allow("a", 0));
  EXPECT_EQ(open.KeyCount(), 0u);
}

}  // namespace
}  // namespace server

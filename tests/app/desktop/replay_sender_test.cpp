// Tests of the desktop's sender: what a server's answer means for a record, and the sender, its
// thread too, against a server that is not there. Part of the desktop platform's tests, so the
// thread runs under ThreadSanitizer (scripts/tsan.sh); the server's own tests send for real.
#include "app/desktop/replay_sender.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/saved_records.h"

namespace {

namespace fs = std::filesystem;

constexpr char First[] = "game-20261213-020000-000.tvr";
constexpr char Second[] = "game-20261213-020000-001.tvr";
constexpr char Third[] = "game-20261213-020105-000.tvr";

// An outbox in a fresh folder, removed at the end.
class ReplaySender : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  void TearDown() override { fs::remove_all(base_); }

  void Queue(const char* name, const std::vector<uint8_t>& bytes) {
    std::string problem;
    ASSERT_TRUE(outbox_.Queue(name, bytes, problem)) << problem;
  }

  fs::path base_ = fs::temp_directory_path() /
                   ("tarvolin-sender-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
  TReplayOutbox outbox_{(base_ / "outbox").string(), base_.string()};
};

TEST_F(ReplaySender, WhatAnAnswerMeansForARecord) {
  struct TCase {
    int Status;
    TSendOutcome Outcome;
  };
  const TCase cases[] = {
      {202, TSendOutcome::Sent},    {400, TSendOutcome::Refused}, {404, TSendOutcome::Refused},
      {413, TSendOutcome::Refused}, {429, TSendOutcome::Retry},   {500, TSendOutcome::Retry},
      {503, TSendOutcome::Retry},   {0, TSendOutcome::Retry},     {200, TSendOutcome::Retry},
      {301, TSendOutcome::Retry},
  };
  for (const TCase& c : cases) EXPECT_EQ(OutcomeOfStatus(c.Status), c.Outcome) << c.Status;
}

// Nothing listens on port 1 of the loopback: every request is refused at once.
const TServerAddress NobodyThere{"127.0.0.1", 1, ""};

TEST_F(ReplaySender, WhileTheServerCannotBeReachedTheRecordsStayQueued) {
  Queue(First, SavedRecord(5));
  std::vector<uint8_t> damaged = SavedRecord(6);
  damaged.back() ^= 1;
  Queue(Second, damaged);
  Queue(Third, SavedRecord(7));

  TReplaySender sender(outbox_, NobodyThere, "ANNA", "token-0123456789abcdef");
  const TSendPass pass = sender.SendQueued();
  EXPECT_EQ(pass.Sent, 0);
  EXPECT_EQ(pass.Left, 3);
  ASSERT_EQ(pass.Problems.size(), 1u);
  EXPECT_NE(pass.Problems[0].find("did not answer"), std::string::npos) << pass.Problems[0];
  EXPECT_EQ(outbox_.List().size(), 3u);  // the first one failed: the others were not tried
}

TEST_F(ReplaySender, TheSendersThreadStopsAtOnceAndLeavesTheQueueWhole) {
  Queue(First, SavedRecord(8));
  TReplaySender sender(outbox_, NobodyThere, "", "token-0123456789abcdef");
  sender.Start();
  Queue(Second, SavedRecord(1));  // as the game thread does: a file, then a wake
  sender.Wake();
  sender.Wake();
  sender.Stop();
  sender.Stop();  // stopping twice is harmless
  EXPECT_EQ(outbox_.List(), (std::vector<std::string>{First, Second}));
}

// A server that takes the connection and reads the request but never answers: Stop must cut the
// request under way off, and the record stays queued.
TEST_F(ReplaySender, StopCutsOffARequestUnderWay) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  Queue(First, SavedRecord(2));
  TReplaySender sender(outbox_, {"127.0.0.1", ntohs(address.sin_port), ""}, "ANNA",
                       "token-0123456789abcdef");
  sender.Start();
  const int connection = accept(listener, nullptr, nullptr);
  ASSERT_GE(connection, 0);
  char request[64];
  EXPECT_GT(read(connection, request, sizeof request), 0);  // the request has begun
  sender.Stop();
  EXPECT_EQ(outbox_.List(), (std::vector<std::string>{First}));
  close(connection);
  close(listener);
}

}  // namespace

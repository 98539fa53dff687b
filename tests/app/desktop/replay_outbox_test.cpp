// Tests of the desktop's outbox: records queued and listed as the games ended, taken off, set
// aside with the reason (damaged and cut-short files too, never lost).
#include "app/desktop/replay_outbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/saved_records.h"

namespace {

namespace fs = std::filesystem;

// List is expected to give these three names in this order even though the tests queue them out of
// it, so the order comes from the names and not from when each was queued.
constexpr char First[] = "game-20261213-020000-000.tvr";
constexpr char Second[] = "game-20261213-020000-001.tvr";
constexpr char Third[] = "game-20261213-020105-000.tvr";

// An outbox in a fresh folder below a base that is there, removed at the end.
class OutboxTest : public testing::Test {
 protected:
  // Each test gets its own base, named by process id and test name, so parallel runs do not share
  // files; removing it first clears whatever an earlier crashed run left behind.
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("tarvolin-outbox-" + std::to_string(getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  void TearDown() override { fs::remove_all(base_); }

  // The outbox lies two folders below a base that exists, so Queue must make those folders itself;
  // compare the missing base below, which it must not make.
  TReplayOutbox Outbox() const { return {(base_ / "tarvolin/outbox").string(), base_.string()}; }
  // ASSERT_TRUE in a void helper ends only the helper, not the test that called it; on failure the
  // problem text from Queue is printed.
  void Queue(const TReplayOutbox& outbox, const char* name, const std::vector<uint8_t>& bytes) {
    std::string problem;
    ASSERT_TRUE(outbox.Queue(name, bytes, problem)) << problem;
  }

  fs::path base_;
};

TEST_F(OutboxTest, QueuedRecordsListOldestFirstAndLeaveWhenSent) {
  const TReplayOutbox outbox = Outbox();
  EXPECT_TRUE(outbox.List().empty());  // no folder yet: nothing queued
  const std::vector<uint8_t> one = SavedRecord(1);
  const std::vector<uint8_t> two = SavedRecord(2);
  Queue(outbox, Third, one);
  Queue(outbox, First, two);
  Queue(outbox, Second, one);
  // what is not a record's name is no queued record: a replacement being written, anything else
  std::ofstream(fs::path(outbox.Folder()) / (std::string(First) + ".a1B2c3")) << "half";
  std::ofstream(fs::path(outbox.Folder()) / "notes.txt") << "mine";
  EXPECT_EQ(outbox.List(), (std::vector<std::string>{First, Second, Third}));

  // First was queued with record two, so getting those bytes back shows that the name, not the
  // queue order, picks the content.
  const TOutboxRecord loaded = outbox.Load(First);
  EXPECT_EQ(loaded.State, TOutboxRecord::TState::Ready);
  EXPECT_EQ(loaded.Bytes, two);

  std::string problem;
  EXPECT_TRUE(outbox.Remove(First, problem));
  EXPECT_TRUE(outbox.Remove(First, problem)) << "a record gone already counts as removed";
  EXPECT_EQ(outbox.List(), (std::vector<std::string>{Second, Third}));
  // A removed name loads as Gone, not SetAside, so a file already sent is never taken for a
  // damaged one.
  EXPECT_EQ(outbox.Load(First).State, TOutboxRecord::TState::Gone);
}

TEST_F(OutboxTest, ARefusedRecordIsSetAsideWithItsReason) {
  const TReplayOutbox outbox = Outbox();
  const std::vector<uint8_t> record = SavedRecord(3);
  Queue(outbox, First, record);
  Queue(outbox, Second, record);
  std::string problem;
  // Refuse takes the record off the list, moves its bytes into the refused folder and writes the
  // reason beside it, ending with a newline.
  ASSERT_TRUE(outbox.Refuse(First, "HTTP 400: {\"error\":\"name: at most 7 letters\"}", problem))
      << problem;
  EXPECT_EQ(outbox.List(), (std::vector<std::string>{Second}));
  const fs::path refused = outbox.RefusedFolder();
  EXPECT_EQ(ReadWholeFile(refused / First), std::string(record.begin(), record.end()));
  EXPECT_EQ(ReadWholeFile(refused / (std::string(First) + ".reason")),
            "HTTP 400: {\"error\":\"name: at most 7 letters\"}\n");
}

TEST_F(OutboxTest, DamagedFilesAreNamedAndSetAsideNeverLost) {
  const TReplayOutbox outbox = Outbox();
  const std::vector<uint8_t> good = SavedRecord(4);
  std::vector<uint8_t> flipped = good;
  // Three kinds of damage: one byte flipped in the middle, only the first third kept, and an empty
  // file; each must load as SetAside.
  flipped[flipped.size() / 2] ^= 0x55;
  // The cast to long gives the iterator a signed offset; a third of the size always lies within
  // the record.
  const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 3));
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  const TCase damaged[] = {{First, flipped}, {Second, cut}, {Third, {}}};
  for (const TCase& c : damaged) Queue(outbox, c.Name, c.Bytes);
  for (const TCase& c : damaged) {
    const TOutboxRecord loaded = outbox.Load(c.Name);
    EXPECT_EQ(loaded.State, TOutboxRecord::TState::SetAside) << c.Name;
    EXPECT_NE(loaded.Problem.find((fs::path(outbox.Folder()) / c.Name).string()), std::string::npos)
        << loaded.Problem;
    EXPECT_NE(loaded.Problem.find("no record the game can read"), std::string::npos);
    const fs::path kept = fs::path(outbox.RefusedFolder()) / c.Name;
    // The set-aside copy holds exactly the damaged bytes that were queued, so nothing the player
    // had is lost.
    EXPECT_EQ(ReadWholeFile(kept), std::string(c.Bytes.begin(), c.Bytes.end())) << c.Name;
    EXPECT_NE(ReadWholeFile(kept.string() + ".reason").find("no record the game can read"),
              std::string::npos);
  }
  EXPECT_TRUE(outbox.List().empty());
}

TEST_F(OutboxTest, WithoutItsBaseNothingIsQueuedAndTheReasonIsGiven) {
  // With an empty folder and base there is nowhere to queue, and the problem says the record was
  // not queued.
  const TReplayOutbox homeless("", "");
  std::string problem;
  EXPECT_FALSE(homeless.Queue(First, SavedRecord(1), problem));
  EXPECT_NE(problem.find("not queued"), std::string::npos);
  // A base that is missing is never made: Queue fails, names the missing folder, and the folder
  // still does not exist afterwards.
  const TReplayOutbox baseless((base_ / "gone/tarvolin/outbox").string(), (base_ / "gone").string());
  problem.clear();
  EXPECT_FALSE(baseless.Queue(First, SavedRecord(1), problem));
  EXPECT_NE(problem.find("gone"), std::string::npos) << problem;
  EXPECT_FALSE(fs::exists(base_ / "gone"));
}

}  // namespace

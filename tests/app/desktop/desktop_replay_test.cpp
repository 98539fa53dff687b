// Tests of watching replays in the desktop game, on SDL's dummy video and sound drivers: a game
// the runner recorded, played in the desktop's own frame loop, reaches the runner's state hash;
// records that cannot be played are named.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path BuildDir = TARVOLIN_BUILD_DIR;
const fs::path SourceDir = TARVOLIN_SOURCE_DIR;

struct TRun {
  int Exit = -1;
  std::string Out;
  std::string Errors;
};

// A scratch folder as the working directory and the home of the desktop game, so it keeps its
// winners, settings and replays there.
class DesktopReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(BuildDir / "tarvolin")) GTEST_SKIP() << "the desktop game is not built";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() /
           ("tarvolin-desktop-replay-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  TRun Run(const std::string& program, const std::string& arguments) const {
    const std::string command =
        "cd '" + dir_.string() + "' && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME='" +
        (dir_ / "home").string() + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
        (BuildDir / program).string() + "' " + arguments + " >out.txt 2>errors.txt";
    TRun run;
    const int status = std::system(command.c_str());
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadWholeFile(dir_ / "out.txt");
    run.Errors = ReadWholeFile(dir_ / "errors.txt");
    return run;
  }

  // The runner's bot plays a game with the seed; its record is written to name.
  void RecordGame(int seed, int ticks, const std::string& name) const {
    std::ofstream(dir_ / "script.txt") << "seed " << seed << "\nbot " << ticks << "\nrecord "
                                       << name << "\n";
    const TRun run = Run("tarvolin-headless", "script.txt");
    ASSERT_EQ(run.Exit, 0) << run.Errors;
  }

  fs::path dir_;
};

// The same record, replayed by the runner's verifier (rules alone) and watched in the desktop's
// window loop (drawn, lit and sounded, at 8x), ends on the same figures and state hash: the
// bot's saved games on every board, and a game left while it runs, recorded here.
TEST_F(DesktopReplayTest, TheDesktopReachesTheRunnersFigures) {
  RecordGame(8, 700, "left.tvr");
  std::vector<fs::path> records = {dir_ / "left.tvr"};
  for (int board = 1; board <= 8; ++board) {
    records.push_back(SourceDir / "tests/app/replay/records" /
                      ("board-" + std::to_string(board) + ".tvr"));
  }
  for (const fs::path& record : records) {
    SCOPED_TRACE(record.filename().string());
    const std::string file = "'" + record.string() + "'";
    const TRun verified = Run("tarvolin-headless", "--verify " + file);
    ASSERT_EQ(verified.Exit, 0) << verified.Out << verified.Errors;
    const TRun watched = Run("tarvolin", "--windowed --replay " + file + " --to-end");
    EXPECT_EQ(watched.Exit, 0) << watched.Errors;
    EXPECT_EQ(watched.Out, verified.Out);
    EXPECT_NE(watched.Out.find("\"result\":\"match\""), std::string::npos) << watched.Out;
  }
}

TEST_F(DesktopReplayTest, RecordsThatCannotBePlayedAreNamed) {
  RecordGame(3, 700, "game.tvr");
  std::string bytes = ReadWholeFile(dir_ / "game.tvr");
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
  std::ofstream(dir_ / "damaged.tvr", std::ios::binary) << bytes;
  std::ofstream(dir_ / "text.tvr") << "not a record\n";

  struct TCase {
    const char* Arguments;
    const char* Named;
  };
  const TCase cases[] = {
      {"--replay damaged.tvr", "damaged.tvr is no replay we can play"},
      {"--replay text.tvr", "text.tvr is no replay we can play"},
      {"--replay gone.tvr", "gone.tvr cannot be read"},
      {"--replay last", "no game has been recorded yet"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run("tarvolin", std::string("--windowed ") + c.Arguments + " --to-end");
    EXPECT_EQ(run.Exit, 2) << c.Arguments;
    EXPECT_NE(run.Errors.find(c.Named), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Out, "") << c.Arguments;
  }
  EXPECT_EQ(ReadWholeFile(dir_ / "game.tvr").size(), bytes.size());  // nothing written over
}

// Watching writes no file, even with a leaderboard server set: no settings, no install token,
// nothing queued or kept in the home.
TEST_F(DesktopReplayTest, WatchingWithAServerSetWritesNothing) {
  const fs::path record = SourceDir / "tests/app/replay/records/board-1.tvr";
  const TRun run = Run("tarvolin", "--windowed --server http://127.0.0.1:9 --replay '" +
                                       record.string() + "' --to-end");
  EXPECT_EQ(run.Exit, 0) << run.Errors;
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "home")) {
    if (!entry.is_directory()) ADD_FAILURE() << "written while watching: " << entry.path();
  }
}

// "last" is the newest record in the replays folder.
TEST_F(DesktopReplayTest, LastIsTheNewestKeptRecord) {
  RecordGame(3, 700, "old.tvr");
  RecordGame(8, 700, "new.tvr");
  const fs::path replays = dir_ / "home/.local/share/tarvolin/replays";
  fs::create_directories(replays);
  fs::copy_file(dir_ / "old.tvr", replays / "game-20261213-020000-000.tvr");
  fs::copy_file(dir_ / "new.tvr", replays / "game-20261213-020000-001.tvr");
  const TRun expected = Run("tarvolin-headless", "--verify new.tvr");
  const TRun watched = Run("tarvolin", "--windowed --replay last --to-end");
  EXPECT_EQ(watched.Exit, 0) << watched.Errors;
  // the same figures, under the file's own name
  const std::string figures = expected.Out.substr(expected.Out.find("\"result\""));
  EXPECT_EQ(watched.Out.substr(watched.Out.find("\"result\"")), figures);
  EXPECT_NE(watched.Out.find("game-20261213-020000-001.tvr"), std::string::npos) << watched.Out;
}

}  // namespace

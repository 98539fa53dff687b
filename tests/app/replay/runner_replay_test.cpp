// The runner's replay commands and tools, run as a user runs them: `record` and `replay` in a
// script, `--verify` with its JSON line and exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/replay/record.h"
#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;

// The headless runner built beside the tests; every test here starts it as a separate program
// through the shell, so exit codes, standard output and standard error are checked as a user would
// see them.
const fs::path Runner = TARVOLIN_BUILD_DIR "/tarvolin-headless";

// Exit stays -1 when the shell's status shows no normal exit, for example after a signal. Out and
// Errors hold the whole of out.txt and errors.txt from that run.
struct TRun {
  int Exit = -1;
  std::string Out;
  std::string Errors;
};

// Each test gets its own scratch folder, named by process id and test name so tests never share
// files; it is removed before creation to clear anything an earlier run left, and again after the
// test.
class RunnerReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("tarvolin-runner-replay-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }
  // Binary mode, so the bytes land as given with no newline translation; that matters for the
  // damaged and forged records written below.
  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // The runner with these arguments in the scratch folder.
  TRun Start(const std::string& arguments) const {
    // The cd makes the scratch folder the working directory, so the relative names in arguments
    // and scripts (game.tvr, played.json) resolve inside it. Each call overwrites out.txt and
    // errors.txt from the call before.
    const std::string command = "cd '" + dir_.string() + "' && '" + Runner.string() + "' " +
                                arguments + " >out.txt 2>errors.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(Path("out.txt")),
            ReadWholeFile(Path("errors.txt"))};
  }
  // The script goes to script.txt and is passed as the runner's only argument; a later call
  // overwrites it.
  TRun Script(std::string_view script) const {
    Write("script.txt", script);
    return Start("script.txt");
  }

  fs::path dir_;
};

TEST_F(RunnerReplay, ARecordedGameVerifiesAndReplaysToTheSameState) {
  const TRun recorded = Script("seed 5\nrun-to 11\nbot 2000\nrecord game.tvr\nstate played.json\n");
  ASSERT_EQ(recorded.Exit, 0) << recorded.Errors;

  const TRun verified = Start("--verify game.tvr");
  EXPECT_EQ(verified.Exit, 0) << verified.Errors;
  EXPECT_EQ(verified.Out.find("{\"file\":\"game.tvr\",\"result\":\"match\""), 0u) << verified.Out;
  // --verify must print exactly one line, the JSON object, and nothing else to standard output.
  EXPECT_EQ(std::count(verified.Out.begin(), verified.Out.end(), '\n'), 1);
  for (const char* key : {"\"GameType\":", "\"Score\":", "\"Kills\":", "\"StonesPlaced\":",
                          "\"Ticks\":", "\"StateHash\":\"", "\"claimed\":{"})
    EXPECT_NE(verified.Out.find(key), std::string::npos) << key;

  // the replay ends where the recorded game was left: the same score, stones and pool
  const TRun replayed = Script("seed 9\nreplay game.tvr\nstate replayed.json\n");
  // The replay script seeds 9 where the recording used 5, so matching state can come only from the
  // record's own start state.
  ASSERT_EQ(replayed.Exit, 0) << replayed.Errors;
  const std::string played = ReadWholeFile(Path("played.json"));
  const std::string again = ReadWholeFile(Path("replayed.json"));
  for (const char* key : {"\"Score\":", "\"StonesPlaced\":", "\"Kills\":", "\"Objects\":"}) {
    // Only the text from each key onward, up to 200 bytes, is compared, so fields elsewhere in the
    // files, such as the tick count, may differ. A key missing from either file makes find return
    // npos, and substr then throws out_of_range.
    const auto from = [&](const std::string& json) { return json.substr(json.find(key), 200); };
    EXPECT_EQ(from(played), from(again)) << key;
  }
}

TEST_F(RunnerReplay, VerifyTellsDamagedFromChanged) {
  ASSERT_EQ(Script("seed 5\nrun-to 11\nbot 1500\nrecord game.tvr\n").Exit, 0);
  std::string bytes = ReadWholeFile(Path("game.tvr"));
  // Guards that the record has a middle byte to flip and enough content to decode below.
  ASSERT_GT(bytes.size(), 40u);

  std::string damaged = bytes;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x40);
  Write("damaged.tvr", damaged);
  Write("foreign.tvr", "GIF89a and more");
  Write("empty.tvr", "");
  struct TCase {
    const char* File;
    int Exit;
    const char* Words;
  };
  // Damage of every kind, and a file that does not exist, share exit 2 and the result damaged on
  // standard output, while standard error names the file and the fault.
  for (const TCase& c : {TCase{"damaged.tvr", 2, "checksum"}, TCase{"foreign.tvr", 2, "not a TARVOLIN record"},
                         TCase{"empty.tvr", 2, "empty"}, TCase{"missing.tvr", 2, "cannot read"}}) {
    const TRun run = Start(std::string("--verify ") + c.File);
    EXPECT_EQ(run.Exit, c.Exit) << c.File;
    EXPECT_NE(run.Out.find("\"result\":\"damaged\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Errors.find(c.File), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Words), std::string::npos) << run.Errors;
  }

  // the claim changed and the checksum made right: a mismatch
  TDecodedRecord record;
  // The runner's own file is decoded in process; its bytes are passed as pointer and length, read
  // as uint8_t.
  ASSERT_TRUE(DecodeRecord({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, record).Ok());
  TRecordClose claim = record.Close;
  claim.Figures.StonesPlaced += 1;
  // EncodeRecord writes a fresh checksum, so the forged file passes every damage check and only
  // replaying it finds StonesPlaced one higher than the game's.
  const std::vector<uint8_t> forged = EncodeRecord(record.Header, claim, ReadAllEvents(record));
  Write("forged.tvr", {reinterpret_cast<const char*>(forged.data()), forged.size()});
  const TRun run = Start("--verify forged.tvr");
  EXPECT_EQ(run.Exit, 3);
  EXPECT_NE(run.Out.find("\"result\":\"mismatch\""), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("StonesPlaced"), std::string::npos) << run.Out;
}

TEST_F(RunnerReplay, BadRecordAndReplayLinesAreNamed) {
  Write("foreign.tvr", "not a record");
  struct TCase {
    const char* Script;
    const char* Words;
  };
  // Each script fails at its first line with exit 2: record when no game has been recorded, replay
  // of an unreadable or foreign file, and a wrong number of arguments.
  for (const TCase& c : {TCase{"run-to 11\nrecord game.tvr\n", "nothing to record"},
                         TCase{"replay missing.tvr\n", "cannot read the record missing.tvr"},
                         TCase{"replay foreign.tvr\n", "foreign.tvr is refused: not a TARVOLIN record"},
                         TCase{"record\n", "missing argument"},
                         TCase{"replay a b\n", "too many arguments"}}) {
    const TRun run = Script(c.Script);
    EXPECT_EQ(run.Exit, 2) << c.Script;
    EXPECT_NE(run.Errors.find(c.Words), std::string::npos) << c.Script << ": " << run.Errors;
  }
}

}  // namespace

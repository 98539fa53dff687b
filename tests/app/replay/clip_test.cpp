// Clips: a stretch of a saved record written as an animated WebP, and the command line's
// refusals, run as a user runs them.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/runner_clip.h"
#include "app/replay/record_file.h"
#include "tests/support/read_file.h"

namespace {

namespace fs = std::filesystem;

// TARVOLIN_SOURCE_DIR is joined to the rest of the path by adjacent string literals, so the path
// is fixed when the test is compiled.
const std::string Record = TARVOLIN_SOURCE_DIR "/tests/app/replay/records/board-4.tvr";

class Clips : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id so that separate test processes do not share one
    // folder; TearDown removes it along with every clip written.
    dir_ = fs::temp_directory_path() / ("tarvolin-clip-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  int Run(const std::string& arguments, std::string& errors) const {
    // The shell changes into dir_ first, so relative names such as foreign.tvr and out.webp
    // resolve there, and the program's error stream lands in errors.txt.
    const std::string command = "cd '" + dir_.string() + "' && '" TARVOLIN_BUILD_DIR
                                "/tarvolin-headless' --clip " + arguments + " 2>errors.txt";
    const int status = std::system(command.c_str());
    errors = ReadWholeFile(dir_ / "errors.txt");
    // A normal exit gives its code; an end by signal gives -1, which matches none of the expected
    // exits.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir_;
};

TEST_F(Clips, AStretchOfAGameIsAnAnimatedWebP) {
  std::vector<uint8_t> bytes;
  std::string problem;
  ASSERT_TRUE(ReadRecordFile(Record, bytes, problem)) << problem;
  TClipOptions options;
  options.From = 100;
  options.To = 160;
  options.Speed = 2;
  options.Scale = 0.5;
  const std::string out = (dir_ / "clip.webp").string();
  const TClipResult result = WriteClip(bytes, options, out);
  ASSERT_EQ(result.Problem, "");
  // From 100 to 160 at speed 2 every second tick is taken: (160 - 100) / 2 + 1 = 31.
  EXPECT_EQ(result.Ticks, 31);  // ticks 100, 102, .., 160
  EXPECT_GE(result.Frames, 1);
  EXPECT_LE(result.Frames, result.Ticks);
  const std::string webp = ReadWholeFile(out);
  // RIFF at offset 0 and WEBP at offset 8 form the container header; ANIM and ANMF are the
  // animation chunk and a frame chunk.
  ASSERT_EQ(webp.size(), result.Bytes);
  EXPECT_EQ(webp.substr(0, 4), "RIFF");
  EXPECT_EQ(webp.substr(8, 4), "WEBP");
  EXPECT_NE(webp.find("ANIM"), std::string::npos);
  EXPECT_NE(webp.find("ANMF"), std::string::npos);
}

TEST_F(Clips, BadCommandLinesAndRecordsAreRefused) {
  std::ofstream(dir_ / "foreign.tvr") << "not a record";
  struct TCase {
    std::string Arguments;
    int Exit;
    const char* Words;
  };
  // Refused command lines and record files must exit with 2, and a range after the record's end
  // with 1; Words need only appear somewhere in the error stream.
  for (const TCase& c : {TCase{Record, 2, "usage"},
                         TCase{Record + " out.webp --speed 0", 2, "--speed 0"},
                         TCase{Record + " out.webp --scale 9", 2, "--scale 9"},
                         TCase{Record + " out.webp --from x", 2, "--from x"},
                         TCase{Record + " out.webp --from", 2, "usage"},
                         TCase{"foreign.tvr out.webp", 2, "foreign.tvr: not a TARVOLIN record"},
                         TCase{"missing.tvr out.webp", 2, "missing.tvr"},
                         TCase{Record + " out.webp --from 900 --to 800", 1, "after its end"}}) {
    std::string errors;
    EXPECT_EQ(Run(c.Arguments, errors), c.Exit) << c.Arguments;
    EXPECT_NE(errors.find(c.Words), std::string::npos) << c.Arguments << ": " << errors;
  }
}

}  // namespace

// Golden traces: fixed runner scripts whose every tick's state and chosen frames are hashed and
// compared with the traces kept beside them. A change of behaviour shows as the first tick that
// differs. scripts/update-goldens.sh writes new traces when a change is meant.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path GoldenDir = TARVOLIN_SOURCE_DIR "/tests/golden";
const fs::path TracerPath = TARVOLIN_BUILD_DIR "/tarvolin-trace";

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Scripts() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GoldenDir)) {
    if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenTrace : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTrace, EveryTickAndFrameMatchesTheKeptTrace) {
  const std::string name = GetParam();
  const std::vector<std::string> expected = ReadLines(GoldenDir / (name + ".trace"));
  ASSERT_FALSE(expected.empty()) << "no trace kept for " << name
                                 << "; run scripts/update-goldens.sh";

  // a fresh working directory: no winners file, nothing left by another script
  TempWorkingDirectory scratch("tarvolin-golden-" + name);
  const std::string command =
      TracerPath.string() + " " + (GoldenDir / (name + ".script")).string() + " trace.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  const std::vector<std::string> actual = ReadLines("trace.txt");

  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    ASSERT_EQ(actual[i], expected[i])
        << name << ".trace line " << i + 1 << " is the first that differs";
  }
  EXPECT_EQ(actual.size(), expected.size()) << name << ": the run traced another number of lines";
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTrace, testing::ValuesIn(Scripts()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace

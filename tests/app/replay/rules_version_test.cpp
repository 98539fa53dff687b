// The rules version follows the golden traces: a change of behaviour that changes them makes old
// records replay to other games, so it must raise RulesVersion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/replay/record.h"

namespace {

namespace fs = std::filesystem;

// The traces' hash for the rules version below; both change together.
constexpr uint32_t TracedRulesVersion = 1;
constexpr const char* TracedGoldenHash = "dbe511ba823879b0";

// FNV-1a 64 over each trace's name and bytes, in name order.
std::string GoldenTracesHash() {
  std::vector<fs::path> traces;
  for (const auto& entry : fs::directory_iterator(TARVOLIN_SOURCE_DIR "/tests/golden"))
    if (entry.path().extension() == ".trace") traces.push_back(entry.path());
  std::sort(traces.begin(), traces.end());
  uint64_t hash = 0xcbf29ce484222325ULL;
  const auto add = [&](unsigned char c) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  };
  for (const fs::path& trace : traces) {
    for (const char c : trace.filename().string()) add(static_cast<unsigned char>(c));
    std::ifstream file(trace, std::ios::binary);
    for (auto it = std::istreambuf_iterator<char>(file); it != std::istreambuf_iterator<char>(); ++it)
      add(static_cast<unsigned char>(*it));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

TEST(RulesVersion, FollowsTheGoldenTraces) {
  const std::string hash = GoldenTracesHash();
  ASSERT_EQ(RulesVersion, TracedRulesVersion)
      << "RulesVersion was raised: put it in TracedRulesVersion here, with the traces' hash "
      << hash << " in TracedGoldenHash";
  EXPECT_EQ(hash, TracedGoldenHash)
      << "The golden traces changed, so the game's behaviour changed and records made before "
         "replay to other games. Raise RulesVersion in app/replay/record.h, then set "
         "TracedRulesVersion to it and TracedGoldenHash to \""
      << hash << "\" in this file (docs/replay-format.md, Versions).";
}

}  // namespace

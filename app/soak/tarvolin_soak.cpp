// tarvolin-soak TICKS [SEED]: the bot plays all eight boards for TICKS ticks in all, with the
// board's invariants checked after every tick. Exit 0 when they all held, 1 at the first broken
// one (it is printed), 2 on a bad command line.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/soak/soak.h"
#include "engine/globals.h"
#include "engine/shell/assets.h"

namespace {

bool ReadNumber(std::string_view word, int64_t& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t ticks = 0;
  int64_t seed = 1;
  if (argc < 2 || argc > 3 || !ReadNumber(argv[1], ticks) ||
      (argc == 3 && !ReadNumber(argv[2], seed))) {
    std::cerr << "usage: tarvolin-soak TICKS [SEED]\n";
    return 2;
  }
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  SetExecutablePath(error ? std::string(argv[0]) : self.string());

  const auto start = std::chrono::steady_clock::now();
  const TSoakReport report = RunSoak(ticks / GameTypeCount, static_cast<uint64_t>(seed));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cout << "tarvolin-soak: " << report.Ticks << " ticks on " << GameTypeCount << " boards in "
            << took.count() << " s: " << report.GamesStarted << " games, " << report.StonesPlaced
            << " stones placed, " << report.Kills << " explosion ticks\n";
  if (!report.Failure.empty()) {
    std::cerr << "tarvolin-soak: invariant broken at " << report.Failure << '\n';
    return 1;
  }
  return 0;
}

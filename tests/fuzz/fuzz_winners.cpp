// Fuzzes the winners file: any bytes as ruzev.dat load without harm, and what loaded survives a
// save and a second load unchanged.
#include <array>
#include <cstdint>
#include <string>

#include "engine/globals.h"
#include "engine/ui/winners_file.h"
#include "platform/file_storage.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A snapshot of every board's names and scores, indexed from 1 like the globals it copies; index 0
// stays empty and zero, so the defaulted equality compares only what Tables fills.
struct TTables {
  std::array<std::array<std::string, WinnerPlaces + 1>, GameTypeCount + 1> Names;
  std::array<std::array<int32_t, WinnerPlaces + 1>, GameTypeCount + 1> Scores{};
  bool operator==(const TTables&) const = default;
};

// Copies each name into a string of its own, so a later LoadWinners cannot change a snapshot
// already taken.
TTables Tables() {
  TTables tables;
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      tables.Names[type][place] = std::string(WinnerNames[type][place].View());
      tables.Scores[type][place] = WinnerScores[type][place];
    }
  }
  return tables;
}

// Reports the first place, by game type and then by place, where the two snapshots differ, with
// both entries.
std::string Describe(const TTables& first, const TTables& second) {
  for (int type = 1; type <= GameTypeCount; ++type) {
    for (int place = 1; place <= WinnerPlaces; ++place) {
      if (first.Names[type][place] != second.Names[type][place] ||
          first.Scores[type][place] != second.Scores[type][place]) {
        return "game type " + std::to_string(type) + " place " + std::to_string(place) + ": \"" +
               first.Names[type][place] + "\" " + std::to_string(first.Scores[type][place]) +
               " became \"" + second.Names[type][place] + "\" " +
               std::to_string(second.Scores[type][place]);
      }
    }
  }
  return "the tables differ";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The scratch directory comes first, so the winners file written for each input lands there; the
  // storage is static because it must stay in use after this function returns.
  EnterScratchDirectory("tarvolin-fuzz-winners", argc, argv);
  static TFileStorage workingDirectory;
  UseWinnersStorage(workingDirectory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(WinnersFileName, data, size);
  // The first load turns any bytes into tables; only what it gave, not the input, must come back
  // unchanged after a save and a reload.
  LoadWinners();
  const TTables loaded = Tables();
  SaveWinners();
  LoadWinners();
  const TTables reloaded = Tables();
  if (!(loaded == reloaded))
    Finding("save and load changed the winners: " + Describe(loaded, reloaded));
  return 0;
}

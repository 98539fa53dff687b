// Benchmark support: the whole game on the headless platform, loaded to its first picture and
// then ticked by the benchmarks, with the art found beside the benchmark program.
#pragma once

#include "app/harness/headless_game.h"

class TBenchGame : public THeadlessGame {
 public:
  // Runs the ten black ticks and the load tick with Random seeded, so every run is the same.
  TBenchGame() : THeadlessGame(1) {
    FindArtBesideThisProgram();
    Load();
  }
};

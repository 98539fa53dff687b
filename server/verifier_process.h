// Runs `tarvolin-headless --verify` on one record in a child process with a CPU, memory and wall
// time limit, for the worker: a record that crashes or hangs the verifier ends only that child.
#pragma once

#include <filesystem>
#include <string>

#include "server/request.h"

namespace server {

struct TVerifierLimits {
  int CpuSeconds = 60;        // a whole game replays in well under a second
  int WallSeconds = 120;      // the child is killed after this, busy machine or not
  long MemoryBytes = 1L << 30;
};

// Writes the record into folder, runs verifier on it and reads its answer into a verdict.
TVerifyOutcome RunVerifier(const std::filesystem::path& verifier,
                           const std::filesystem::path& folder, const std::string& record,
                           const TVerifierLimits& limits);

}  // namespace server

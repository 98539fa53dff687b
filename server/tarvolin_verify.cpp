// tarvolin-verify: a verification worker. Takes pending replays from the job table, replays each
// with `tarvolin-headless --verify` in a child process, and stores the verdict. Start as many as
// the machines allow; each holds a job for a lease, so a worker that dies loses nothing.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "server/store.h"
#include "server/verifier_process.h"

namespace {

// A job whose verification was begun this often without a verdict (its workers died) is rejected.
constexpr int MaxAttempts = 5;
constexpr auto IdleWait = std::chrono::milliseconds(200);
constexpr auto ReconnectWait = std::chrono::seconds(1);

std::atomic<bool> StopRequested = false;

void RequestStop(int) { StopRequested = true; }

struct TOptions {
  std::string Database;
  std::filesystem::path Verifier;
  // longer than a verification may take (the wall limit), so a live worker keeps its job; were
  // it shorter, a second worker would verify the same record, but only one verdict is stored
  int LeaseSeconds = 150;
  bool UntilIdle = false;
  server::TVerifierLimits Limits;
};

void PrintUsage() {
  std::cerr << "usage: tarvolin-verify --db CONNINFO [--verifier PATH] [--lease SECONDS]\n"
               "                       [--cpu-limit SECONDS] [--until-idle]\n"
               "  --verifier   tarvolin-headless to run (default: the one beside this program)\n"
               "  --lease      how long a job stays held before another worker may take it\n"
               "  --until-idle end when no job is left instead of waiting for more\n";
}

bool ParseOptions(int argc, char** argv, TOptions& options) {
  options.Verifier = std::filesystem::canonical("/proc/self/exe").parent_path() / "tarvolin-headless";
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--db" && hasValue) {
      options.Database = argv[++i];
    } else if (option == "--verifier" && hasValue) {
      options.Verifier = argv[++i];
    } else if (option == "--lease" && hasValue) {
      options.LeaseSeconds = std::atoi(argv[++i]);
    } else if (option == "--cpu-limit" && hasValue) {
      options.Limits.CpuSeconds = std::atoi(argv[++i]);
      options.Limits.WallSeconds = 2 * options.Limits.CpuSeconds + 5;
    } else if (option == "--until-idle") {
      options.UntilIdle = true;
    } else {
      std::cerr << "tarvolin-verify: unknown option " << option << "\n";
      return false;
    }
  }
  if (options.Database.empty() || options.LeaseSeconds < 1 || options.Limits.CpuSeconds < 1) {
    return false;
  }
  return true;
}

// Verifies one job; false when there was none.
bool VerifyOne(pqxx::connection& connection, const TOptions& options, const std::string& owner,
               const std::filesystem::path& scratch) {
  const auto job = server::ClaimJob(connection, owner, options.LeaseSeconds);
  if (!job) return false;
  server::TVerifyOutcome outcome;
  if (job->Attempts > MaxAttempts) {
    outcome.Reason = "no worker finished verifying it in " + std::to_string(MaxAttempts) +
                     " attempts";
  } else {
    outcome = server::RunVerifier(options.Verifier, scratch, job->Body, options.Limits);
  }
  const bool stored = server::FinishJob(connection, *job, owner, outcome);
  std::cout << job->ReplayId << " "
            << (!stored ? "lease lost"
                : outcome.Verdict == server::TVerdict::Verified ? "verified"
                                                                 : "rejected: " + outcome.Reason)
            << std::endl;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    PrintUsage();
    return 2;
  }
  if (access(options.Verifier.c_str(), X_OK) != 0) {
    std::cerr << "tarvolin-verify: cannot run the verifier " << options.Verifier << "\n";
    return 2;
  }
  signal(SIGINT, RequestStop);
  signal(SIGTERM, RequestStop);

  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::string worker = std::string(host) + ":" + std::to_string(getpid());
  std::string scratchPattern =
      (std::filesystem::temp_directory_path() / "tarvolin-verify-XXXXXX").string();
  if (mkdtemp(scratchPattern.data()) == nullptr) {
    std::cerr << "tarvolin-verify: cannot make a scratch folder\n";
    return 1;
  }
  const std::filesystem::path scratch = scratchPattern;

  long long claims = 0;
  while (!StopRequested) {
    try {
      pqxx::connection connection(options.Database);
      while (!StopRequested) {
        // each claim has an owner of its own, so a late finish of an old claim is told apart
        const std::string owner = worker + ":" + std::to_string(++claims);
        if (!VerifyOne(connection, options, owner, scratch)) {
          if (options.UntilIdle) {
            StopRequested = true;
            break;
          }
          std::this_thread::sleep_for(IdleWait);
        }
      }
    } catch (const std::exception& error) {
      // the database went away or a query failed: the job's lease brings it back; try again
      std::cerr << "tarvolin-verify: " << error.what() << "\n";
      if (!StopRequested) std::this_thread::sleep_for(ReconnectWait);
    }
  }
  std::filesystem::remove_all(scratch);
  return 0;
}

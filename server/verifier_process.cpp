// The verifier's child process: written record in, one JSON line and an exit status out.
#include "server/verifier_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace server {

namespace {

// the verifier prints one short line; more than this is not an answer
constexpr std::size_t MaxAnswerBytes = 64 * 1024;

}  // namespace

// Writes the record to a fixed job.tvr in folder, runs the verifier on it in a forked child, and
// collects its stdout until the pipe closes or the wall deadline passes. A timeout or killing
// signal becomes a rejection reason, and any other ending goes to ReadVerifierAnswer. Write, pipe
// and fork failures throw, as does exit status 127.
TVerifyOutcome RunVerifier(const std::filesystem::path& verifier,
                           const std::filesystem::path& folder, const std::string& record,
                           const TVerifierLimits& limits) {
  const std::filesystem::path file = folder / "job.tvr";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  int pipeEnds[2];
  // O_CLOEXEC keeps both pipe ends out of the executed verifier; only the dup2 copy on stdout
  // survives exec.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Both strings are built before fork, so the child only reads them and never allocates.
  const std::string verifierPath = verifier.string();
  const std::string filePath = file.string();
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    // only async-signal-safe calls from here to exec
    const rlimit cpu{static_cast<rlim_t>(limits.CpuSeconds), static_cast<rlim_t>(limits.CpuSeconds)};
    const rlimit memory{static_cast<rlim_t>(limits.MemoryBytes),
                        static_cast<rlim_t>(limits.MemoryBytes)};
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(pipeEnds[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    const char* arguments[] = {verifierPath.c_str(), "--verify", filePath.c_str(), nullptr};
    execv(verifierPath.c_str(), const_cast<char* const*>(arguments));
    // Reached only when execv fails; the parent treats status 127 as a failure to run the verifier
    // and throws.
    _exit(127);
  }
  // The parent must drop its write end, or read would never see end of file after the child exits.
  close(pipeEnds[1]);

  std::string answer;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.WallSeconds);
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wanted{pipeEnds[0], POLLIN, 0};
    // Polls in slices of at most 1000 ms, so the deadline is checked again at least once a second.
    const int ready = poll(&wanted, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Reading continues past the cap so the child never blocks on a full pipe; the answer may
    // exceed the cap by up to one buffer.
    if (answer.size() < MaxAnswerBytes) answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  if (timedOut) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::filesystem::remove(file);

  if (timedOut) {
    TVerifyOutcome outcome;
    outcome.Reason = "the replay took longer than " + std::to_string(limits.WallSeconds) + " s";
    return outcome;
  }
  if (WIFSIGNALED(status)) {
    TVerifyOutcome outcome;
    // A timeout has already returned above, so SIGKILL here is reported as the CPU limit.
    outcome.Reason = WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL
                         ? "the replay used more than " + std::to_string(limits.CpuSeconds) +
                               " s of CPU time"
                         : "the verifier crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    return outcome;
  }
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (exitStatus == 127) throw std::runtime_error("cannot run " + verifierPath);
  return ReadVerifierAnswer(answer, exitStatus);
}

}  // namespace server

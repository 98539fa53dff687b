// The start-up's timestamps on stderr, when TARVOLIN_START_TRACE asks for them.
#include "platform/desktop/start_trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double BootClockMs() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// When the process was started, in milliseconds of the boot clock (to the kernel's clock tick,
// usually 10 ms); 0 when /proc cannot say, and the times then count from the first stage.
double ProcessStartMs() {
  std::FILE* stat = std::fopen("/proc/self/stat", "r");
  if (stat == nullptr) return 0.0;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, stat) != nullptr;
  std::fclose(stat);
  // the fields after the command's name, which may hold spaces, start behind its ')'
  const char* fields = read ? std::strrchr(line, ')') : nullptr;
  if (fields == nullptr) return 0.0;
  unsigned long long startTicks = 0;
  // the state is field 3 and the start time field 22: 19 fields lie between them
  if (std::sscanf(fields + 1,
                  " %*c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s "
                  "%*s %*s %*s %llu",
                  &startTicks) != 1) {
    return 0.0;
  }
  return static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

void TraceStart(const char* stage) {
  static const bool on = [] {
    const char* wanted = std::getenv("TARVOLIN_START_TRACE");
    return wanted != nullptr && std::strcmp(wanted, "1") == 0;
  }();
  if (!on) return;
  static const double startMs = [] {
    const double started = ProcessStartMs();
    return started > 0.0 ? started : BootClockMs();
  }();
  std::fprintf(stderr, "tarvolin: start %7.1f %s\n", BootClockMs() - startMs, stage);
}

// Ending the program on SIGTERM and SIGINT while a message box waits: only async-signal-safe
// calls in the handler.
#include "platform/desktop/quit_signals.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace {

// /proc/self/task/TID/children of the waiting thread, written before the handler is installed:
// the handler cannot format it
char ChildrenPath[64];

// Sends the signal to every child of the waiting thread, then dies of the signal itself.
void EndProgram(int signalNumber) {
  const int file = open(ChildrenPath, O_RDONLY | O_CLOEXEC);
  if (file >= 0) {
    char text[256];
    long pid = 0;
    ssize_t got = 0;
    // the file lists the children's ids separated by spaces
    while ((got = read(file, text, sizeof text)) > 0) {
      for (ssize_t i = 0; i < got; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
          pid = pid * 10 + (text[i] - '0');
          continue;
        }
        if (pid > 0) kill(static_cast<pid_t>(pid), signalNumber);
        pid = 0;
      }
    }
    if (pid > 0) kill(static_cast<pid_t>(pid), signalNumber);
    close(file);
  }
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

TQuitSignalsEndProgram::TQuitSignalsEndProgram() {
  std::snprintf(ChildrenPath, sizeof ChildrenPath, "/proc/self/task/%ld/children",
                static_cast<long>(syscall(SYS_gettid)));
  struct sigaction ending {};
  ending.sa_handler = EndProgram;
  sigemptyset(&ending.sa_mask);
  sigaction(SIGTERM, &ending, &previousTerm_);
  sigaction(SIGINT, &ending, &previousInt_);
}

TQuitSignalsEndProgram::~TQuitSignalsEndProgram() {
  sigaction(SIGTERM, &previousTerm_, nullptr);
  sigaction(SIGINT, &previousInt_, nullptr);
}

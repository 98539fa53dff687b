// While the program waits on something the player must answer (the error box at start-up), a
// SIGTERM or SIGINT ends it at once. SDL's own handlers only queue a quit event, which nobody
// reads while a message box waits for OK.
#pragma once

#include <csignal>

// For as long as it lives, SIGTERM and SIGINT end the program, and the child processes of the
// thread that created it (SDL shows its message box from a child) go with it; then the handlers
// before it (SDL's, during play) are put back. One at a time, on the thread that waits.
class TQuitSignalsEndProgram {
 public:
  TQuitSignalsEndProgram();
  ~TQuitSignalsEndProgram();
  TQuitSignalsEndProgram(const TQuitSignalsEndProgram&) = delete;
  TQuitSignalsEndProgram& operator=(const TQuitSignalsEndProgram&) = delete;

 private:
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};
};

// The headless runner: reads a script of mouse events and ticks, writes state JSON and frames.
#pragma once

#include <string_view>

#include "platform/surface.h"

// A record of a run, for golden traces: the runner calls it after every tick that runs and at
// every `frame` and `state` command, which then write no file.
class TRunTrace {
 public:
  virtual ~TRunTrace() = default;
  // The state JSON after a tick, exactly as `state` would write it.
  virtual void Tick(std::string_view stateJson) = 0;
  virtual void Frame(std::string_view file, const PictureSurface& frame) = 0;
  virtual void State(std::string_view file, std::string_view stateJson) = 0;
};

// tarvolin-headless SCRIPT (a path, or - for standard input). Returns the exit status: 0 when
// the whole script ran, 2 at the first bad line (nothing after it runs), 1 when the game cannot
// start.
// With a trace, every tick and every frame and state command go to it instead of to files.
int RunnerMain(int argc, char** argv, TRunTrace* trace = nullptr);

// The replay tools on the command line (runner_replay.cpp): `--verify FILE`, `--clip FILE OUT.webp ...`.
bool IsReplayTool(std::string_view argument);
int ReplayToolMain(int argc, char** argv);

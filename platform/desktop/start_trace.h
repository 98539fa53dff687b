// The start-up's timestamps: with TARVOLIN_START_TRACE=1 in the environment the desktop game says
// on stderr when it reaches each stage of its start, so the way to the first picture can be
// measured in the real window. Off by default, and then it costs one look at the environment.
#pragma once

// Prints "tarvolin: start <ms> <stage>" with the milliseconds since the program was started, when
// the trace is on; the first call reads the environment and the program's start time.
void TraceStart(const char* stage);

#!/usr/bin/env bash
# Builds the desktop platform and its tests with ThreadSanitizer in build-tsan/ and runs them:
# the form created on a thread while the display opens, the sound device opened on its own
# thread, SDL_mixer's thread mixing the game's plays, the desktop's sender of games to the
# leaderboard. SDL draws and plays into memory and a file
# (its dummy video and disk audio drivers), so no display or sound card is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVOLIN_TSAN=ON -DTARVOLIN_BENCH=OFF \
  >/dev/null
cmake --build "$build" --target tarvolin_desktop_tests
# a report ends the run with an error; SDL and SDL_mixer are not built with the sanitizer, so
# only what our code does on the threads is judged
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build" && ctest --output-on-failure -R '^(DesktopPlatform|ReplaySender)\.'

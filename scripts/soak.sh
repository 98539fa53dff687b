#!/usr/bin/env bash
# The long soak: the bot plays all eight boards, 200,000 ticks in all (SOAK_TICKS), on the
# sanitizer build, with the board's invariants checked after every tick. Two games of half the
# ticks each, with seeds 1 and 2, run side by side, one a core. Fails at the first broken
# invariant or sanitizer report in either.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-sanitize  # the same build as TARVOLIN_SANITIZE=1 scripts/test.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVOLIN_SANITIZE=ON \
  -DTARVOLIN_BENCH=OFF >/dev/null
cmake --build "$build" --target tarvolin-soak
soak="$PWD/$build/tarvolin-soak"
scratch=$(mktemp -d)  # the bot's winners go to ruzev.dat here
trap 'rm -rf "$scratch"' EXIT
half=$(( ${SOAK_TICKS:-200000} / 2 ))
mkdir "$scratch/1" "$scratch/2"
(cd "$scratch/1" && "$soak" "$half" 1) &
first=$!
status=0
(cd "$scratch/2" && "$soak" "$half" 2) || status=$?
wait "$first" || status=$?
exit "$status"

#!/usr/bin/env bash
# The online leaderboard's tests: builds the server, the workers and the verifier, runs the
# request checks' unit tests and then tests/server/server_test.py, which starts its own private
# PostgreSQL cluster in build-server/test-pg/ and checks the API, the workers, the limits, the
# faults and the desktop game's sending against it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh postgresql libpqxx-dev libcpp-httplib-dev nlohmann-json3-dev python3 curl
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_SERVER=ON >/dev/null
cmake --build "$build" --target tarvolin-server tarvolin-verify tarvolin-headless tarvolin_server_tests \
  tarvolin
"$build/tarvolin_server_tests"
BUILD="$build" python3 tests/server/server_test.py

#!/usr/bin/env bash
# The online leaderboard's tests: builds the server, the workers and the verifier, runs the
# request checks' unit tests and then tests/server/server_test.py, which starts its own private
# PostgreSQL cluster in build-server/test-pg/ and checks the API, the workers, the limits, the
# faults and the desktop game's sending against it; last, the players' page served beside the API
# in chromium (tests/server/page_test.mjs), for which the web bundle is built or brought up to date.
#   TARVOLIN_SHOTS=DIR scripts/server-test.sh    keeps screenshots of the page in DIR
set -euo pipefail
cd "$(dirname "$0")/.."
tools=(postgresql libpqxx-dev libcpp-httplib-dev nlohmann-json3-dev python3 curl emscripten chromium)
command -v node >/dev/null || tools+=(nodejs)
command -v npm >/dev/null || tools+=(npm)
scripts/install-deps.sh "${tools[@]}"
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_SERVER=ON >/dev/null
cmake --build "$build" --target tarvolin-server tarvolin-verify tarvolin-headless tarvolin_server_tests \
  tarvolin
"$build/tarvolin_server_tests"
# the page's bundle: built when missing, brought up to date otherwise (Debian's emscripten finds
# its JavaScript modules only through NODE_PATH)
export NODE_PATH=/usr/share/nodejs
[ -f build-web/build.ninja ] || cmake --preset web >/dev/null
cmake --build --preset web
[ -d tests/web/node_modules/playwright-core ] || (cd tests/web && npm ci --no-audit --no-fund --silent)
BUILD="$build" python3 tests/server/server_test.py

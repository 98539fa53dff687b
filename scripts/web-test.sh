#!/usr/bin/env bash
# The browser test: builds the headless runner and the web version, then plays the web version
# in Debian's chromium through playwright-core (installed from npm into tests/web/) on a local
# server that stops with the test.
#   TARVOLIN_SHOTS=DIR scripts/web-test.sh    keeps screenshots of the game in DIR
# Ends with the ticks per second with chromium's CPU slowed down (tests/web/tick_speed.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
# node and npm may come from elsewhere than Debian; only when missing are Debian's installed
tools=(emscripten chromium)
command -v node >/dev/null || tools+=(nodejs)
command -v npm >/dev/null || tools+=(npm)
scripts/install-deps.sh "${tools[@]}"
export NODE_PATH=/usr/share/nodejs
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarvolin-headless
cmake --preset web >/dev/null
cmake --build --preset web
# the web build keeps the layers as the native build does, and its players' bundle carries neither
# the test page's hook nor the runner's JSON writer (its files are named after their bytes)
tests/layers/check_layers.sh em++ "$PWD/build-web/include" /usr/include/stb
players=(build-web/site/tarvolin.*.js build-web/site/tarvolin.*.wasm)
if [ "${#players[@]}" -ne 2 ] || ! [ -f "${players[0]}" ] || ! [ -f "${players[1]}" ]; then
  echo "web-test: build-web/site has not one named tarvolin.*.js and tarvolin.*.wasm" >&2
  exit 1
fi
if grep -q -e web_test_ -e FloorTileCount "${players[@]}"; then
  echo "web-test: the players' bundle carries the test hook" >&2
  exit 1
fi
(cd tests/web && npm ci --no-audit --no-fund --silent)
shots=()
[ -n "${TARVOLIN_SHOTS:-}" ] && shots=(--shots "$TARVOLIN_SHOTS")
node tests/web/browser_test.mjs "${shots[@]}"
# the speed on a slow phone, reported, never failed on: CPU slowed 4 and 6 times
node tests/web/tick_speed.mjs --rates 4,6 --seconds 5

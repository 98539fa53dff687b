#!/usr/bin/env bash
# Writes the saved records anew (the bot on each board, tests/app/replay/records/board-N.tvr) and
# the replay fuzzer's seeds. Run it after the rules version was raised: the old records replay
# to other games.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target tarvolin-headless
records="$PWD/tests/app/replay/records"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for board in 1 2 3 4 5 6 7 8; do
  # the board's entry in the game-type menu, pressed for one tick
  y=$((80 + 10 * (board - 1)))
  printf 'seed %d\nrun-to 11\nmove 700 %d\npress left\ntick\nrelease left\ntick\nbot 2500\nrecord %s\n' \
    $((board + 40)) "$y" "$records/board-$board.tvr" >"$scratch/script"
  (cd "$scratch" && "$OLDPWD/$build/tarvolin-headless" script)
  "$build/tarvolin-headless" --verify "$records/board-$board.tvr"
done
cp "$records"/board-{1,4,7}.tvr tests/fuzz/corpus/replay/
printf 'seed 2\nrun-to 11\nbot 2000\nrecord %s\n' "$PWD/tests/fuzz/corpus/replay/left-by-start.tvr" \
  >"$scratch/script"
(cd "$scratch" && "$OLDPWD/$build/tarvolin-headless" script)

#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers, and runs each for a bounded
# time on its seed corpus and dictionary. Fails on any finding, after every target has run; the
# input that caused it is kept as build-fuzz/finding-TARGET-*. FUZZ_SECONDS sets the time per
# target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
TARVOLIN_FUZZ=1 scripts/install-deps.sh nlohmann-json3-dev
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTARVOLIN_FUZZ=ON -DTARVOLIN_DESKTOP=OFF -DTARVOLIN_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_winners fuzz_bitmap fuzz_runner fuzz_replay fuzz_server

seconds=${FUZZ_SECONDS:-60}
failed=()
for target in winners bitmap runner replay server; do
  # new inputs go to a scratch corpus; the seeds in the repository stay as they are
  grown=$(mktemp -d)
  echo "fuzz_$target: $seconds s"
  status=0
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -dict="tests/fuzz/$target.dict" \
    -artifact_prefix="$build/finding-$target-" "$grown" "tests/fuzz/corpus/$target" || status=$?
  rm -rf "$grown"
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target: finding (exit $status); the input is in $build/finding-$target-*" >&2
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi

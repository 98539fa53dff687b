#!/usr/bin/env bash
# Writes the golden traces anew from the current build. Run it only when a change of behaviour is
# meant, and say in the commit which behaviour changed and why.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target tarvolin-trace
golden="$PWD/tests/golden"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for script in "$golden"/*.script; do
  name="$(basename "$script" .script)"
  rm -rf "${scratch:?}"/*
  (cd "$scratch" && "$OLDPWD/$build/tarvolin-trace" "$script" "$golden/$name.trace")
  echo "$name: $(grep -c '^tick' "$golden/$name.trace") ticks"
done

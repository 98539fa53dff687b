#!/usr/bin/env bash
# Checks the layers of one build: check_layers.sh COMPILER INCLUDE_ROOTS STB_DIR. Each line below
# names a layer, the target whose include roots it compiles with, and an include it must not
# reach; the control compiles the same include with a target that may. The web build runs the
# same check with its own compiler and roots (scripts/web-test.sh).
set -euo pipefail
compiler="$1"
roots="$2"
stb="$3"
failures=0
# an include in quotes is looked for in the working folder too: compile where nothing lies
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# the include roots a target compiles with: its own and those of the layers below it
flags_of() {
  local flags=(-isystem "$stb")
  for target in "$@"; do flags+=(-I "$roots/$target"); done
  echo "${flags[@]}"
}

compiles() {  # compiles HEADER TARGETS...
  local header="$1"
  shift
  # shellcheck disable=SC2046
  echo "#include \"$header\"" | "$compiler" -std=c++20 -fsyntax-only $(flags_of "$@") -x c++ - \
    2>/dev/null
}

expect() {  # expect refused|allowed HEADER TARGETS...
  local want="$1" header="$2"
  shift 2
  # a build without one of these layers (the web build has no runner) has nothing to check here
  for target in "$@"; do [ -d "$roots/$target" ] || return 0; done
  local got=refused
  compiles "$header" "$@" && got=allowed
  if [ "$got" != "$want" ]; then
    echo "layers: $header from [$*] is $got, should be $want"
    failures=$((failures + 1))
  fi
}

expect refused engine/globals.h tarvolin_platform
expect allowed engine/globals.h tarvolin_platform tarvolin_engine
expect refused app/harness/headless_game.h tarvolin_platform tarvolin_engine
expect allowed app/harness/headless_game.h tarvolin_platform tarvolin_engine tarvolin_harness
expect refused app/runner/runner.h tarvolin_platform tarvolin_engine tarvolin_harness
expect allowed app/runner/runner.h tarvolin_platform tarvolin_engine tarvolin_harness tarvolin_runner
# the players' web app stands on the engine beside the harness and never reaches the runner
expect refused app/runner/runner_state.h tarvolin_platform tarvolin_engine tarvolin_web_app
expect allowed app/web/pointer_input.h tarvolin_platform tarvolin_engine tarvolin_web_app

[ "$failures" -eq 0 ] && echo "layers: every include reaches down only"
exit "$failures"

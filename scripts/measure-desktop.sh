#!/usr/bin/env bash
# Measures the desktop game in its real window on a fresh Xvfb screen: the time from the start to
# its window and to its first picture (which follows the game's ten black frames), the CPU of the
# game and Xvfb together on the idle opening screen and in a running game, and the game's
# resident memory. Medians of several launches.
#
#   scripts/measure-desktop.sh [build-dir] [--runs N] [--seconds S] [--size WxH]
#                              [--window-manager COMMAND]
#
# With --window-manager (e.g. openbox) that window manager runs on the screen before the game
# starts; without it the screen has none. Every launch starts with no settings and no winners of
# its own (a fresh XDG_CONFIG_HOME and XDG_DATA_HOME), so it is full screen and the player's own
# files are neither read nor written.
#
# Needs Xvfb, xdotool and openbox (scripts/install-deps.sh --desktop-measure installs them) and
# a build with the targets tarvolin and first-picture.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build runs=3 seconds=16 size=1280x720 window_manager=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --window-manager) window_manager=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
build=$(cd "$build" && pwd)
for tool in Xvfb xdotool ${window_manager%% *}; do
  command -v "$tool" >/dev/null || { echo "measure-desktop: $tool is missing" >&2; exit 1; }
done
for target in tarvolin first-picture; do
  [ -x "$build/$target" ] || { echo "measure-desktop: build $target first" >&2; exit 1; }
done

width=${size%x*} height=${size#*x}
ticks_per_second=$(getconf CLK_TCK)

# CPU time of a process in clock ticks, user and system together.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# Percent of one core that the game and Xvfb used together over the next $seconds seconds; with
# a third argument START is pressed every 4 s, so a game is always running: left alone, the
# store fills and the game is over after about 6 s.
cpu_percent() {
  local game=$1 server=$2 playing=${3:-} before after
  before=$(( $(cpu_ticks "$game") + $(cpu_ticks "$server") ))
  if [ -n "$playing" ]; then
    for _ in $(seq $((seconds / 4))); do press_start; sleep 4; done
    sleep $((seconds % 4))
  else
    sleep "$seconds"
  fi
  after=$(( $(cpu_ticks "$game") + $(cpu_ticks "$server") ))
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
    'BEGIN { printf "%.1f", 100 * t / hz / s }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
export DISPLAY=:$display

server="" game="" manager="" home=""
# Ends the game (not a child of this shell: first-picture started it), the window manager and
# then the X server.
stop() {
  if [ -n "$game" ]; then
    kill "$game" 2>/dev/null || true
    for _ in $(seq 100); do [ -e "/proc/$game" ] || break; sleep 0.05; done
  fi
  if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
  fi
  [ -n "$home" ] && rm -rf "$home"
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  game="" manager="" home="" server=""
}
trap stop EXIT

# The START button lies at (51, 200) of the 800 x 600 picture, which fills the screen's height.
start_button=$(awk -v w="$width" -v h="$height" 'BEGIN { s = (w / 800 < h / 600) ? w / 800 : h / 600;
  printf "%d %d", (w - 800 * s) / 2 + 51 * s, (h - 600 * s) / 2 + 200 * s }')

# Buttons act in the ticks in which they are held, so the press lasts several ticks.
# shellcheck disable=SC2086
press_start() { xdotool mousemove $start_button mousedown 1 sleep 0.2 mouseup 1; }

results=$(mktemp)
for run in $(seq "$runs"); do
  # -br: a black root window, so the first coloured pixel is the game's picture
  Xvfb "$DISPLAY" -screen 0 "${width}x${height}x24" -br -nolisten tcp >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
  if [ -n "$window_manager" ]; then
    # shellcheck disable=SC2086
    $window_manager >/dev/null 2>&1 &
    manager=$!
    sleep 1  # the window manager has taken the screen before the game starts
  fi
  home=$(mktemp -d)
  probe=$(mktemp)
  (cd "$build" && XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    exec ./first-picture -- ./tarvolin) >"$probe" 2>/dev/null || true
  game=$(awk '/^pid/ { print $2 }' "$probe")
  window_ms=$(awk '/^window-ms/ { print $2 }' "$probe")
  start_ms=$(awk '/^first-picture-ms/ { print $2 }' "$probe")
  rm -f "$probe"
  [ -n "$start_ms" ] || { echo "measure-desktop: no picture in run $run" >&2; exit 1; }
  sleep 1
  idle=$(cpu_percent "$game" "$server")
  playing=$(cpu_percent "$game" "$server" playing)
  memory=$(resident_kb "$game")
  echo "$start_ms $idle $playing $memory ${window_ms:-0}" >>"$results"
  printf 'run %d: window %s ms, first picture %s ms, CPU idle %s %%, CPU playing %s %%, resident %s MB\n' \
    "$run" "${window_ms:-?}" "$start_ms" "$idle" "$playing" "$((memory / 1024))"
  stop
done

printf 'median of %d runs at %s%s: window %s ms, first picture %s ms, CPU idle %s %%, CPU playing %s %%, resident %s MB\n' \
  "$runs" "$size" "${window_manager:+ under $window_manager}" \
  "$(awk '{ print $5 }' "$results" | median)" \
  "$(awk '{ print $1 }' "$results" | median)" "$(awk '{ print $2 }' "$results" | median)" \
  "$(awk '{ print $3 }' "$results" | median)" \
  "$(awk '{ print $4 }' "$results" | median | awk '{ printf "%.0f", $1 / 1024 }')"
rm -f "$results"

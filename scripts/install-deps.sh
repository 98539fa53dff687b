#!/usr/bin/env bash
# Installs the Debian packages TARVOLIN needs to build, test and play, skipping those present.
# Packages given as arguments are installed as well (the web build asks for its own).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libstb-dev
  libgtest-dev libbenchmark-dev
  libx11-dev desktop-file-utils appstream gettext
  dpkg-dev file lintian  # cpack -G DEB finds the libraries with these; lintian checks the .deb
  libwebp-dev webp  # the runner's replay clips (WebPAnimEncoder); webp's tools look at a clip
  libcpp-httplib-dev  # the desktop sends its games to the leaderboard server
)
# --desktop-measure: what scripts/measure-desktop.sh needs to run the game on an X screen, with
# a small window manager to measure under; any other words are further packages to install
if [ "${1:-}" = "--desktop-measure" ]; then
  packages+=(xvfb xdotool openbox)
else
  packages+=("$@")
fi
# scripts/fuzz.sh: the fuzz targets are built with clang and linked with libFuzzer
if [ "${TARVOLIN_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/bin/sh
# Installs the Debian 12 packages that a command of this repository needs, if
# any are missing. Run as root.
#   sh tools/install-deps.sh GROUP... [PACKAGE...]
# Groups:
#   player  builds and plays the player (a virtual X server where no display is)
#   tests   the native test suite, with the sanitizers (GoogleTest, ffmpeg for
#           the capture, sox, ImageMagick, a 3D Studio model collection)
#   web     builds the web page (emscripten)
#   web-tests  the web page's tests (Chromium, Node.js and npm)
#   fuzz    the fuzzers (clang with libFuzzer)
#   bench   the benchmarks (Google Benchmark)
# Any other argument is installed as a package of that name.
set -eu

group_player="build-essential cmake ninja-build pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libpng-dev libcli11-dev libcairo2-dev librsvg2-dev libsndfile1-dev xvfb xauth"
group_tests="libgtest-dev ffmpeg bsdutils x11-apps sox libsox-fmt-all imagemagick gl-117-data zlib1g-dev
  libxml2-dev poppler-utils"
group_web="emscripten cmake ninja-build"
group_web_tests="chromium"
group_fuzz="clang libclang-rt-14-dev"
group_bench="libbenchmark-dev"

if [ $# -eq 0 ]; then
  echo "usage: sh tools/install-deps.sh GROUP... [PACKAGE...]  (groups: player tests web web-tests fuzz bench)" >&2
  exit 2
fi

packages=""
for name in "$@"; do
  case "$name" in
    player) packages="$packages $group_player" ;;
    tests) packages="$packages $group_tests" ;;
    fuzz) packages="$packages $group_fuzz" ;;
    bench) packages="$packages $group_bench" ;;
    web) packages="$packages $group_web" ;;
    web-tests)
      packages="$packages $group_web_tests"
      # The web page's test driver comes from the npm registry; a Node.js
      # that brings its own npm needs no Debian npm.
      if ! command -v npm >/dev/null 2>&1; then
        packages="$packages nodejs npm"
      fi
      ;;
    *) packages="$packages $name" ;;
  esac
done

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing
fi

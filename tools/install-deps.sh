#!/bin/sh
# Installs the Debian 12 packages the player and its tests need, if any are
# missing. Run as root. Extra package names given as arguments are installed
# too.
set -eu

packages="build-essential cmake ninja-build pkg-config libpng-dev ffmpeg bsdutils libegl-dev libegl-mesa0
  libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libgl-dev libglu1-mesa-dev zlib1g-dev libcli11-dev
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  libcairo2-dev librsvg2-dev libxml2-dev poppler-utils
  xvfb xauth x11-apps sox libsox-fmt-all imagemagick gl-117-data
  emscripten chromium
  $*"
# The web page's test driver comes from the npm registry; a Node.js that
# brings its own npm needs no Debian npm.
if ! command -v npm >/dev/null 2>&1; then
  packages="$packages nodejs npm"
fi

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

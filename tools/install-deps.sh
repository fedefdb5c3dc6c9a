#!/bin/sh
# Installs the Debian 12 packages the player, its tests and its benchmarks
# need, if any are missing. Run as root.
set -eu

packages="build-essential cmake ninja-build pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libgl-dev libglu1-mesa-dev
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth x11-apps xdotool sox libsox-fmt-all imagemagick"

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

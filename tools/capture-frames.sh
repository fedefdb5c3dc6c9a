#!/bin/sh
# Captures frames of the bundled show with build/vorn --capture (no display
# needed) into docs/capture/: one frame at each chosen show time.
# VORN_BINARY and VORN_FRAME_DIR override the player and the output folder.
set -eu
cd "$(dirname "$0")/.."
binary=${VORN_BINARY:-build/vorn}
out=${VORN_FRAME_DIR:-docs/capture}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# name:seconds into the show. Each capture runs for the second before that
# time at 60 frames a second, so that the feedback buffers have filled as in
# the player, and keeps its last frame, the one at the time.
for shot in glow:11 sepia:26 tunnel:36 farewell:43; do
  name=${shot%%:*}
  at=${shot#*:}
  "$binary" --capture "$scratch/$name" --start="@$((at - 1))" --end="@$at.001" >/dev/null 2>&1
  mv "$scratch/$name/00060.png" "$out/$name.png"
  echo "$out/$name.png at $at s"
done

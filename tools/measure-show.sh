#!/bin/sh
# Measures the bundled show in the player under a virtual X server: the time
# from launching the player to its first show frame, and the frames per
# second over the whole show. A small library preloaded into the unchanged
# player counts its buffer swaps (tools/media/FrameCounter.cpp); the first
# swap is the black frame of the window set-up, the second the show's first.
# Usage: sh tools/measure-show.sh [build folder, default build-media]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-media}
if [ -z "${VORN_MEASURE_DISPLAY:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" --target vorn vorn-frame-counter >/dev/null
  exec xvfb-run -a -s "-screen 0 1024x768x24" env VORN_MEASURE_DISPLAY=1 sh "$0" "$build"
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
launched=$(date +%s%N)
SDL_AUDIODRIVER=dummy VORN_FRAME_LOG="$log" LD_PRELOAD="$PWD/$build/tools/media/libvorn-frame-counter.so" \
  "$build/vorn" >/dev/null
awk -v launched="$launched" '
  { value[$1] = $2 }
  END {
    frames = value["swaps"] - 1
    seconds = (value["last_swap_ms"] - value["second_swap_ms"]) / 1000
    printf "start-up to first show frame: %.0f ms\n", value["second_swap_ms"] - launched / 1e6
    printf "show frames: %d in %.1f s = %.1f frames per second\n", frames, seconds, (frames - 1) / seconds
  }' "$log"

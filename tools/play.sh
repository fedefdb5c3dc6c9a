#!/bin/sh
# Builds the player and plays the bundled show in data/.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh player
# A build folder configured before (by tools/test.sh, say) keeps its options;
# a new one builds the player alone, without the test libraries.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=OFF -DVORN_BENCHMARKS=OFF
fi
cmake --build build --target vorn
if [ -n "${DISPLAY:-}" ]; then
  exec ./build/vorn
fi
echo "No display: playing under a virtual X server."
exec xvfb-run -a -s "-screen 0 1024x768x24" ./build/vorn

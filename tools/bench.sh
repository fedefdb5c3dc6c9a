#!/bin/sh
# Builds and runs the benchmarks. Frame-rate benchmarks open a window under a
# virtual X server.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh player bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCHMARKS=ON
cmake --build build-bench
for bench in build-bench/bench/*/*_bench; do
  echo "== $bench"
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$bench"
done

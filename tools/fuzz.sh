#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 60), starting from its seed corpus in fuzz/<name>/corpus.
# Names after the seconds (script, loader3ds) run only those targets.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh player fuzz
seconds="${1:-60}"
[ $# -gt 0 ] && shift
names="${*:-$(for corpus in fuzz/*/corpus; do basename "$(dirname "$corpus")"; done)}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_TESTS=OFF -DVORN_BENCHMARKS=OFF -DVORN_WERROR=ON
cmake --build build-fuzz

# A picture may claim more pixels than any allocator can give: the decoders
# check for a failed allocation, so let it fail as the C library's would.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export SDL_AUDIODRIVER=dummy
for name in $names; do
  corpus="fuzz/$name/corpus"
  target="build-fuzz/fuzz/$name/${name}_fuzz"
  work="$(pwd)/build-fuzz/corpus-$name"
  mkdir -p "$work"
  echo "== ${name}_fuzz for $seconds s"
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -close_fd_mask=2 -artifact_prefix="$(pwd)/build-fuzz/$name-" -print_final_stats=1 "$work" "$(pwd)/$corpus"
done

#!/bin/sh
# Builds the player and runs the whole test suite.
#   sh tools/test.sh            the suite, then the web page
#   sh tools/test.sh native     the suite alone (ctest under a virtual X server)
#   sh tools/test.sh web        the web page alone (tools/web.sh) in headless
#                               Chromium against the desktop player, then its
#                               frame rate
#   sh tools/test.sh sanitize   the suite again, built with ASan and UBSan
set -eu
cd "$(dirname "$0")/.."
mode="${1:-all}"
dir=build
options="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=ON -DVORN_WERROR=ON"
case "$mode" in
  all | web) sh tools/install-deps.sh player tests web web-tests ;;
  native) sh tools/install-deps.sh player tests ;;
  sanitize)
    sh tools/install-deps.sh player tests
    dir=build-asan
    options="-DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_TESTS=ON -DVORN_BENCHMARKS=OFF -DVORN_WERROR=ON"
    # A picture may claim more pixels than any allocator can give: the decoders
    # check for a failed allocation, so let it fail as the C library's would.
    # The leak checker follows pointers in the thread-local storage of
    # libraries loaded at run time (Mesa's driver) through glibc's internals,
    # which it may misread on Debian 12 and then crash ("Tracer caught signal
    # 11"): it is told not to track that storage.
    export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    ;;
  *)
    echo "usage: sh tools/test.sh [native|web|sanitize]" >&2
    exit 2
    ;;
esac

# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja $options

if [ "$mode" != web ]; then
  cmake --build "$dir"
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    ctest --test-dir "$dir" --output-on-failure --timeout 300
fi

if [ "$mode" = all ] || [ "$mode" = web ]; then
  cmake --build "$dir" --target vorn vorn-web-fixtures
  sh tools/web.sh
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
  VORN_SOURCE_DIR=$(pwd)
  VORN_BUILD_DIR=$(pwd)/$dir
  export VORN_SOURCE_DIR VORN_BUILD_DIR
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" node --test tests/web/web.test.mjs tests/web/packing.test.mjs
  node tests/web/bench.mjs
fi

#!/bin/sh
# The player as a web page, built with Debian's emscripten.
#   sh tools/web.sh [--out DIR] [SHOW]   builds the page into DIR (default
#       build-web/) with the show folder SHOW (default: this repository's
#       bundled show): index.html, page.js, page.css, vorn.js, vorn.wasm, and
#       the files the show reads packed into show.data with its loader show.js.
#       Any static file server can publish DIR as it is.
#   sh tools/web.sh --serve [PORT]       serves build-web/ on 127.0.0.1 (default port 8000)
# The compiled player is kept in build-emcc/ and rebuilt only when its
# sources change; packing another show takes a few seconds.
#
# What is packed is exactly what the player reads (tools/stage-show.sh):
# the script and the pictures, models and music it names, nothing else of
# the show folder (no hidden file, no file the script does not name) and
# nothing from outside it. The checker's findings on the show are printed
# on the way. The desktop player that lists the files is build/vorn (or
# $VORN), built first when it is not there.
set -eu
sources=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = "--serve" ]; then
  port=${2:-8000}
  if [ ! -f "$sources/build-web/index.html" ]; then
    echo "build-web/ holds no page: run sh tools/web.sh first" >&2
    exit 1
  fi
  echo "Serving build-web/ at http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$sources/build-web"
fi

# Folders given on the command line are taken from where the script was called.
out=$sources/build-web
if [ "${1:-}" = "--out" ]; then
  out=${2:?"--out needs a folder"}
  shift 2
fi
show=${1:-$sources}
# A name that begins with - is a name, not an option.
case "$show" in /*) ;; *) show=./$show ;; esac
case "$out" in /*) ;; *) out=./$out ;; esac
if [ ! -f "$show/data/script.txt" ]; then
  echo "$show is not a show folder (it holds no data/script.txt)" >&2
  exit 1
fi
# The full path, line ends at the end of a name kept (the shell would drop them).
show=$(cd "$show" && pwd -P && echo .)
show=${show%??}
mkdir -p "$out"
out=$(cd "$out" && pwd && echo .)
out=${out%??}

cd "$sources"
vorn=${VORN:-$sources/build/vorn}
if [ ! -x "$vorn" ]; then
  sh tools/install-deps.sh player
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target vorn
  vorn=$sources/build/vorn
fi
sh tools/install-deps.sh web
emscripten=$(em-config EMSCRIPTEN_ROOT)
# Debian's emscripten finds Debian's JavaScript modules (acorn) here.
export NODE_PATH=/usr/share/nodejs
if [ ! -f build-emcc/build.ninja ]; then
  emcmake cmake -S src/web -B build-emcc -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DVORN_WERROR=ON >/dev/null
fi
cmake --build build-emcc

# The page is put together in a folder of its own, removed however the
# script ends, and copied into OUT only once it is whole.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
trap 'exit 1' HUP INT QUIT TERM
echo "Checking the show $show:" >&2
VORN=$vorn sh tools/stage-show.sh "$show" "$stage/files"
files=$(find "$stage/files" -type f | wc -l)
bytes=$(find "$stage/files" -type f -printf '%s\n' | awk '{ total += $1 } END { print total + 0 }')
mkdir "$stage/page"
if ! (cd "$stage/files" && python3 "$emscripten/tools/file_packager.py" "$stage/page/show.data" \
  --preload ".@/" --js-output="$stage/page/show.js" >/dev/null 2>"$stage/log"); then
  cat "$stage/log" >&2
  exit 1
fi
cp src/web/page/index.html src/web/page/page.js src/web/page/page.css build-emcc/vorn.js build-emcc/vorn.wasm \
  "$stage/page/"
cp "$stage/page/"* "$out/"
echo "$out: the page for $show; packed $files files, $bytes bytes"

#!/bin/sh
# Builds the media generator and writes every media file of the bundled show
# into data/: pictures, the 3D Studio model and the music, synthesised at the
# tempo that data/script.txt declares and turned into Ogg Vorbis with sox.
set -eu
cd "$(dirname "$0")/.."
build=${VORN_MEDIA_BUILD:-build-media}
cmake -S . -B "$build" -G Ninja -DVORN_TESTS=OFF -DVORN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target vorn-media
bpm=$(sed -n 's/^[[:space:]]*bpm[[:space:]]*=[[:space:]]*\([0-9.]*\).*/\1/p' data/script.txt | tail -n 1)
if [ -z "$bpm" ]; then
  echo "data/script.txt declares no bpm" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/media/vorn-media" "$work" "$bpm"
sox "$work/music.wav" -C 3 "$work/music.ogg"
rm "$work/music.wav"
cp "$work"/* data/
echo "Media for $bpm beats per minute written to data/:"
ls -l data

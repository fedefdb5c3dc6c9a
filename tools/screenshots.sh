#!/bin/sh
# Plays the bundled show in build/vorn under a virtual X server and captures
# the 800 x 600 window at chosen show times into docs/screenshots/.
# VORN_BINARY and VORN_SHOT_DIR override the player and the output folder.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${VORN_SCREENSHOT_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" env VORN_SCREENSHOT_DISPLAY=1 sh "$0" "$@"
fi
binary=${VORN_BINARY:-build/vorn}
out=${VORN_SHOT_DIR:-docs/screenshots}
mkdir -p "$out"
SDL_AUDIODRIVER=dummy "$binary" >/dev/null &
player=$!
# name:seconds after the player started; the window opens at the top-left.
elapsed=0
for shot in title:6 sculpture:19 tunnel:33; do
  name=${shot%%:*}
  at=${shot#*:}
  sleep $((at - elapsed))
  elapsed=$at
  import -window root -crop 800x600+0+0 +repage "$out/$name.png"
  echo "$out/$name.png at ${at} s"
done
wait "$player"

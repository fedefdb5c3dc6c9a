#!/bin/sh
# Copies the files a show reads, and nothing else, into a folder: the stage
# that tools/web.sh packs into the web page.
#   sh tools/stage-show.sh SHOW DIR
# The list comes from the player (`vorn --show-files SHOW`: the script and
# the pictures, models and music it names, each a regular file whose real
# path lies in the show folder), which prints the checker's findings on
# standard error for the author, among them a warning with the script line
# of every file read from outside the show folder. Each file is copied under
# the name the script gives it; its real path is checked again here, so that
# a file swapped for a link since is not copied either. The player is $VORN
# (default: build/vorn of this repository).
set -eu
usage="usage: sh tools/stage-show.sh SHOW DIR"
sources=$(cd "$(dirname "$0")/.." && pwd)
vorn=${VORN:-$sources/build/vorn}
show=$(cd "${1:?$usage}" && pwd -P)
stage=${2:?$usage}

list=$(mktemp)
trap 'rm -f "$list"' EXIT
"$vorn" --show-files "$show" >"$list"
while IFS= read -r name; do
  real=$(realpath -e -- "$show/$name" 2>/dev/null) || real=
  case "$real" in
    "$show"/*) ;;
    *)
      echo "not packed: $name is not a file in the show folder" >&2
      continue
      ;;
  esac
  mkdir -p "$stage/$(dirname -- "$name")"
  cp -- "$real" "$stage/$name"
done <"$list"

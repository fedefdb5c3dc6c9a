#!/bin/sh
# Copies the files a show reads, and nothing else, into a new folder: the
# stage that tools/web.sh packs into the web page.
#   sh tools/stage-show.sh SHOW DIR
# The player makes the copy (`vorn --show-files --copy-to DIR SHOW`): the
# script and the pictures, models and music it names, each opened once and
# copied from that opening only when what was opened is a regular file whose
# real path lies in the show folder, so that a file swapped for a link to
# somewhere else since the list was made is not copied. It prints the
# checker's findings on standard error for the author, among them a warning
# with the script line of every file read from outside the show folder, and
# a line for every file it does not copy; without the script it makes
# nothing and fails. The player is $VORN (default: build/vorn of this
# repository).
set -eu
usage="usage: sh tools/stage-show.sh SHOW DIR"
sources=$(cd "$(dirname "$0")/.." && pwd)
vorn=${VORN:-$sources/build/vorn}
show=${1:?$usage}
stage=${2:?$usage}
# A name that begins with - is a name, not an option.
case "$show" in /*) ;; *) show=./$show ;; esac
case "$stage" in /*) ;; *) stage=./$stage ;; esac
"$vorn" --show-files --copy-to "$stage" "$show" >/dev/null

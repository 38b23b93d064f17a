#!/bin/sh
# `make run`: starts the freshly built game through the same launcher as the installed one, so it plays in
# the player's data directory. Games played before the launcher existed kept their save in the build
# directory; the first start moves that save over when the data directory has none yet.
set -u
build=$(cd "${1:?usage: run-game.sh BUILD-DIR [ARGS...]}" && pwd) || exit 1
shift
here=$(cd "$(dirname "$0")/.." && pwd)

case "${XDG_DATA_HOME:-}" in
  /*) dir=$XDG_DATA_HOME/vexmoor ;;
  *) dir=${HOME:-}/.local/share/vexmoor ;;
esac
old=$build/.tarvekstate
if [ -f "$old" ] && [ ! -e "$dir/.tarvekstate" ] && [ -n "${HOME:-}${XDG_DATA_HOME:-}" ]; then
  if [ ! -d "$dir" ]; then
    mkdir -p "$(dirname "$dir")" && mkdir -m 0700 "$dir" || exit 1
  fi
  # Copied under a temporary name and renamed, so an interrupted move never leaves half a save behind.
  if cp "$old" "$dir/.tarvekstate.moving" && mv "$dir/.tarvekstate.moving" "$dir/.tarvekstate"; then
    rm -f "$old"
    echo "vexmoor: moved your saved games from $old to $dir/.tarvekstate" >&2
  else
    rm -f "$dir/.tarvekstate.moving"
    echo "vexmoor: could not move $old to $dir; it stays where it is" >&2
  fi
fi
VEXMOOR_GAME=$build/vexmoor exec sh "$here/dist/vexmoor.sh" "$@"

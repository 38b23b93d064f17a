#!/bin/sh
# vexmoor: starts the game in the player's data directory, so that its saved settings, scores and
# progress (.tarvekstate in the working directory) are the same however and from wherever it is started.
# VEXMOOR_GAME names the game program; by default the one installed in ../lib/vexmoor beside this script.
set -u
me=$(readlink -f "$0" 2>/dev/null || echo "$0")
game=${VEXMOOR_GAME:-$(dirname "$me")/../lib/vexmoor/vexmoor}

# The XDG base directory rule: XDG_DATA_HOME only counts when it is an absolute path.
case "${XDG_DATA_HOME:-}" in
  /*) base=$XDG_DATA_HOME ;;
  *)
    if [ -z "${HOME:-}" ]; then
      echo "vexmoor: neither HOME nor XDG_DATA_HOME is set, so there is no place for the saved games" >&2
      exit 1
    fi
    base=$HOME/.local/share ;;
esac
dir=$base/vexmoor

if [ ! -d "$dir" ]; then
  # Private to the player from the start: made with mode 0700, never loosened afterwards.
  mkdir -p "$base" 2>/dev/null
  if ! mkdir -m 0700 "$dir" 2>/dev/null && [ ! -d "$dir" ]; then
    echo "vexmoor: cannot create the data directory $dir" >&2
    exit 1
  fi
fi
cd "$dir" || { echo "vexmoor: cannot enter the data directory $dir" >&2; exit 1; }
if [ ! -x "$game" ]; then
  echo "vexmoor: the game program $game is missing; reinstall the game" >&2
  exit 1
fi
exec "$game" "$@"

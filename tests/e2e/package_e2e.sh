#!/bin/sh
# The installed game, started through its vexmoor command as a player starts it: the launcher makes the
# player's data directory (private, under a scratch XDG_DATA_HOME), the real window shows the main menu
# (judged by pixels of a window dump), a focus loss saves the settings, F4 quits with exit code 0, and the
# save is found in the data directory, not in the directory the command was started from.
# With a desktop entry given, the game is started by that entry's Exec line (the launcher's directory on
# PATH), as the desktop menu starts it.
# Usage: package_e2e.sh LAUNCHER XWD_PIXEL [SHOTS-DIR [DESKTOP-FILE]]   (runs itself under a private display)
set -u
launcher="$1"
pick=$(readlink -f "$2")
if [ -z "${VEXMOOR_E2E_DISPLAY:-}" ]; then
  VEXMOOR_E2E_DISPLAY=1 exec "$(dirname "$0")/../../scripts/with-display.sh" --own sh "$0" "$@"
fi
shots="${3:-$(pwd)/e2e-package}"
desktop="${4:-}"
game="$launcher"
if [ -n "$desktop" ]; then
  game=$(sed -n 's/^Exec=//p' "$desktop")
  [ "$game" = vexmoor ] || { echo "FAIL: the desktop entry starts '$game', not vexmoor"; exit 1; }
  PATH="$(dirname "$launcher"):$PATH"
fi
. "$(dirname "$0")/game_lib.sh"

scratch=$(mktemp -d)
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
mkdir -p "$HOME"
datadir="$XDG_DATA_HOME/vexmoor"

"$launcher" --version >"$scratch/version" 2>&1 || fail "vexmoor --version failed: $(cat "$scratch/version")"
grep -q '^vexmoor [0-9]' "$scratch/version" || fail "vexmoor --version printed: $(cat "$scratch/version")"

game_start
# Loading takes 32 updates and the menu slides in over 32 more; a busy machine takes longer, so wait for
# the menu's red (at most 20 s) before judging the picture.
i=0
while :; do
  sleep 0.5
  shot menu
  set -- $(colour menu 400 300) $(colour menu 600 250)
  [ "${1:-0}" -gt 140 ] && [ "${2:-255}" -lt 20 ] && [ "${4:-0}" -gt 70 ] && [ "${4:-255}" -lt 110 ] && break
  i=$((i + 1)); [ $i -gt 40 ] && break
done
# The menu: a dark red background, the right panel darker.
expect_near menu 400 300 160 0 0
expect_near menu 600 250 88 0 0
[ -d "$datadir" ] || fail "the launcher made no data directory $datadir"
mode=$(stat -c %a "$datadir")
[ "$mode" = 700 ] || fail "the data directory has mode $mode, not 700"

# Away and back: the game saves its settings when it loses the focus.
xdotool windowminimize --sync "$win" || fail "cannot iconify the window"
sleep 1
xdotool windowactivate --sync "$win" 2>/dev/null || fail "cannot activate the window again"
sleep 0.5
started_in="$work"
[ -f "$started_in/.tarvekstate" ] && fail "the save landed in the directory the command was started from"
game_quit
[ -s "$datadir/.tarvekstate" ] || fail "no save in $datadir after the focus loss"
grep -q "Tarvek Runtime Error" "$shots/game.log" && fail "runtime error"
rm -rf "$scratch"
echo "ok"

#!/bin/sh
# The real game under X, driven from its main menu by keyboard: the options box opens and closes, a locked
# station is refused, station 1 starts; each step is judged by pixels of a window dump (xwd).
set -u
game="$1"
pick="$2"
shots="$(pwd)/e2e-menu"
. "$(dirname "$0")/game_lib.sh"
game_start
# Loading takes 32 updates; the menu slides in over 32 more.
sleep 3

# The menu: a dark red background, the right panel darker.
shot menu
expect_near menu 400 300 160 0 0
expect_near menu 600 250 88 0 0

# The focus starts on the options gear: enter opens the box, which slides up over 30 updates.
press Return
sleep 1
shot options
expect_near options 70 300 151 64 0     # the brown panel over the red
expect_near options 500 140 76 32 80    # the bar of the first row ("Sound : ...")

# The back button is selected: enter closes the box again.
press Return
sleep 1
shot menu-again
expect_near menu-again 400 300 160 0 0
expect_near menu-again 600 250 88 0 0

# To the dial, down to station 2 (locked on a first run): enter is refused and the menu stays.
press Right
press Down
press Return
sleep 1
shot refused
expect_near refused 400 300 160 0 0
kill -0 "$pid" 2>/dev/null || fail "the game ended"

# Up to station 1 and enter: the station is built and played, and the menu's red fades out of the
# background (an eighth per update; a debug build builds the station slowly, so wait for it).
press Up
press Return
i=0
while :; do
  sleep 0.5
  shot station
  got=$(colour station 400 300) || fail "cannot read the station dump"
  set -- $got
  # Red gone: dark space, or the station's grey floor under the player (red no longer above green).
  [ "$1" -lt 24 ] && break
  [ $(($1 - $2)) -lt 40 ] && break
  i=$((i + 1)); [ $i -gt 60 ] && fail "station: pixel 400,300 is $got, still the menu's red"
done
kill -0 "$pid" 2>/dev/null || fail "the game ended in the station"
grep -q "Tarvek Runtime Error" "$shots/game.log" && fail "runtime error"

game_quit
echo "ok"

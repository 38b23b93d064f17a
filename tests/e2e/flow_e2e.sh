#!/bin/sh
# The real game under X, played by keyboard from its main menu: station 1 starts, its disk crate (five rows
# above the start) is shot open and the disk taken, "Level" "Complete" shows, the menu returns, and the saved
# state records the score and the station's completion. Judged by window dumps (xwd) and the saved file.
set -u
game="$1"
pick="$2"
shots="$(pwd)/e2e-flow"
. "$(dirname "$0")/game_lib.sh"

# "x y" pairs of every x0..x1 on each of the given rows.
row_points() {
  x0=$1; x1=$2; shift 2
  for y in "$@"; do
    x=$x0
    while [ $x -le $x1 ]; do printf '%s %s ' $x $y; x=$((x + 1)); done
  done
}
# "count min max" of the points of a dump whose colour passes an awk test on r, g, b.
matching() {
  dump=$1; test=$2; shift 2
  "$pick" "$shots/$dump.xwd" $(row_points "$@") |
    awk "{ r = \$3; g = \$4; b = \$5 } $test { if (n == 0 || \$1 < lo) lo = \$1; if (\$1 > hi) hi = \$1; n++ }
         END { print n + 0, lo + 0, hi + 0 }"
}
# The banner's pink letters (255, 180, 180 over the glyphs' white).
pink='r > 200 && g > 130 && g < 220 && b > 130 && b < 220'
# The score display's green digits at the top.
green='g > 180 && r < 160 && b < 160'

game_start
# Loading takes 32 updates; the menu slides in over 32 more.
sleep 3
shot menu
expect_near menu 400 300 160 0 0

# The focus starts on the options gear: right to the dial, which stands on station 1, and enter starts it.
press Right
press Return
# The station is built over 36 updates (slowly in a debug build); play shows the score digits.
i=0
while :; do
  sleep 0.5
  shot play
  set -- $(matching play "$green" 270 380 11 15 19)
  [ "$1" -ge 20 ] && break
  i=$((i + 1)); [ $i -gt 80 ] && fail "no score display: the station did not start"
done
kill -0 "$pid" 2>/dev/null || fail "the game ended in the station"

# Fire upwards (the player faces up at the start): two hits of the standard weapon break the crate.
own_focus
xdotool keydown space; sleep 1.5; xdotool keyup space
# Walk up to the disk: taking it completes the station, and the banner shows for 90 updates.
own_focus
xdotool keydown Up
i=0
while :; do
  shot complete
  set -- $(matching complete "$pink" 100 639 260 264 268)
  second=$(($3 - $2))
  set -- $(matching complete "$pink" 100 639 212 216 220)
  first=$(($3 - $2))
  # "Complete" is twice as wide as "OVER" or "Game", the other second words.
  [ "$first" -gt 80 ] && [ "$second" -gt 170 ] && break
  i=$((i + 1)); [ $i -gt 100 ] && { xdotool keyup Up; fail "no \"Level\" \"Complete\" banner"; }
  sleep 0.05
done
xdotool keyup Up
[ "$second" -lt 260 ] || fail "the second banner word is $second pixels wide, more than \"Complete\""

# The menu returns: its red background comes back once the overlay has faded.
i=0
while :; do
  sleep 0.5
  shot menu-after
  set -- $(colour menu-after 400 300)
  [ "$1" -gt 144 ] && [ "$2" -lt 16 ] && [ "$3" -lt 16 ] && break
  i=$((i + 1)); [ $i -gt 20 ] && fail "the menu did not return: pixel 400,300 is $*"
done
grep -q "Tarvek Runtime Error" "$shots/game.log" && fail "runtime error"

# The saved state: station 1's record follows the 26 settings values and the 9 badge values; it holds its
# places and progress values in pairs (place 1, state, place 2, unfinished games, ...) and a check value.
[ -s "$work/.tarvekstate" ] || fail "no saved state in the working directory"
cp "$work/.tarvekstate" "$shots/tarvekstate"
record=$(tr '|' '\n' <"$work/.tarvekstate" | sed -n '36,43p' | tr '\n' ' ')
set -- $record
[ $# -eq 8 ] || fail "saved state too short: $record"
# Two hits on the crate score 1 each and breaking it 50.
[ "$1" -eq 52 ] || fail "best score of station 1 is $1, expected 52 (record: $record)"
[ "$2" -eq 2 ] || fail "station 1's progress is $2, expected 2 for completed (record: $record)"
[ "$3 $4 $5 $6 $7 $8" = "0 0 0 0 0 0" ] || fail "other places of station 1 are not empty: $record"

game_quit
echo "ok"

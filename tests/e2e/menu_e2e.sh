#!/bin/sh
# The real game under X, driven from its main menu by keyboard: the options box opens and closes, a locked
# station is refused, station 1 starts; each step is judged by pixels of a window dump (xwd).
set -u
game="$1"
pick="$2"
shots="$(pwd)/e2e-menu"
rm -rf "$shots"
mkdir -p "$shots"
work=$(mktemp -d)
# The saved state goes to the current directory: a fresh one gives a first run with no progress.
cd "$work" || exit 1
"$game" >"$shots/game.log" 2>&1 &
pid=$!
fail() {
  echo "FAIL: $*"
  cat "$shots/game.log"
  kill "$pid" 2>/dev/null
  rm -rf "$work"
  exit 1
}

i=0
win=""
while [ -z "$win" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "no window titled Vexmoor"
  sleep 0.1
  win=$(xdotool search --name '^Vexmoor$' 2>/dev/null | head -n 1)
done
xdotool windowactivate --sync "$win" 2>/dev/null
# The pointer at the window's corner draws no cursor.
xdotool mousemove --window "$win" 0 0
# Loading takes 32 updates; the menu slides in over 32 more.
sleep 3

# A key held for a few updates, as a player presses it (the menu reads held keys).
press() {
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.3
}
shot() {
  xwd -silent -id "$win" -out "$shots/$1.xwd" || fail "xwd could not dump the window"
}
# Colour of a pixel of a dump as "r g b".
colour() {
  "$pick" "$shots/$1.xwd" "$2" "$3" | cut -d' ' -f3-
}
# Passes when every channel lies within 16 of the expected value.
expect_near() {
  got=$(colour "$1" "$2" "$3") || fail "cannot read pixel $2,$3 of $1"
  set -- "$1" "$2" "$3" "$4" "$5" "$6" $got
  for pair in "$4:$7" "$5:$8" "$6:$9"; do
    want=${pair%%:*}; have=${pair##*:}
    d=$((want - have)); [ $d -lt 0 ] && d=$((-d))
    [ $d -le 16 ] || fail "$1: pixel $2,$3 is $7 $8 $9, expected about $4 $5 $6"
  done
}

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
  [ "$1" -lt 24 ] && break
  i=$((i + 1)); [ $i -gt 60 ] && fail "station: pixel 400,300 is $got, still the menu's red"
done
kill -0 "$pid" 2>/dev/null || fail "the game ended in the station"
grep -q "Tarvek Runtime Error" "$shots/game.log" && fail "runtime error"

# F4 leaves at once with exit code 0.
press F4
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 50 ] && fail "F4 did not end the game"; sleep 0.1
done
wait "$pid"
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc after F4"
cd / && rm -rf "$work"
echo "ok"

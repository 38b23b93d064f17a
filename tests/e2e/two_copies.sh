#!/bin/sh
# Two copies of the real game on one directory: the second says that Vexmoor is already running there,
# brings the first one's window to the front (as a second click on a game's icon does) and ends with the
# fatal-error code, leaving the first running and the save as it was. Then the first is
# killed as a crash would end it: its lock goes with it, the next copy starts, and it removes the
# temporary files that interrupted saves left behind.
# Usage: two_copies.sh GAME
set -u
game="$1"
shots="$(pwd)/e2e-two-copies"
. "$(dirname "$0")/game_lib.sh"

game_start
first=$pid
firstwin=$win
# In the background, as when the player clicks the icon again; the first copy saves as it is suspended,
# so the save the second must not touch is written after that.
xdotool windowminimize --sync "$firstwin" 2>/dev/null
[ "$(xdotool getactivewindow 2>/dev/null)" = "$firstwin" ] && fail "the first copy's window is still active"
sleep 1
printf '1|2|3|' >"$work/.tarvekstate"
before=$(cksum <"$work/.tarvekstate")

"$game" >"$shots/second.log" 2>&1 &
second=$!
i=0
while kill -0 "$second" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 100 ] && { kill "$second"; fail "the second copy did not end by itself"; }
  sleep 0.1
done
wait "$second"
rc=$?
[ $rc -eq 255 ] || fail "the second copy ended with code $rc, not the fatal-error code 255"
[ "$(cat "$shots/second.log")" = "vexmoor: already running in $work" ] ||
  fail "the second copy did not say why in one plain line: $(cat "$shots/second.log")"
i=0
until [ "$(xdotool getactivewindow 2>/dev/null)" = "$firstwin" ]; do
  i=$((i + 1)); [ $i -gt 50 ] && fail "the first copy's window did not come to the front"
  sleep 0.1
done
kill -0 "$first" 2>/dev/null || fail "the first copy is gone"
[ "$(cksum <"$work/.tarvekstate")" = "$before" ] || fail "the save changed"
[ -z "$(ls -A "$work" | grep -v '^\.tarvekstate$' | grep -v '^\.tarvekstate\.focus$')" ] ||
  fail "files left by the second copy: $(ls -A "$work")"

# A crash: the lock must not outlive the process.
kill -9 "$first"
wait "$first" 2>/dev/null
# The X server drops the dead copy's window once it sees the connection close; until then a search by
# title would find that window and the keys below would go nowhere.
i=0
while [ -n "$(xdotool search --name '^Vexmoor$' 2>/dev/null)" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "the crashed copy's window stayed"
  sleep 0.1
done
printf 'half' >"$work/.tarvekstate.tmp"
printf 'half' >"$work/.tarvekstate.tmp.4242.0"
"$game" >"$shots/third.log" 2>&1 &
pid=$!
sleep 0.1
kill -0 "$pid" 2>/dev/null || fail "the copy after the crash ended: $(cat "$shots/third.log")"
game_window
[ -e "$work/.tarvekstate.tmp" ] && fail "the stale temporary file is still there"
[ -e "$work/.tarvekstate.tmp.4242.0" ] && fail "the stale numbered temporary file is still there"
[ "$(cksum <"$work/.tarvekstate")" = "$before" ] || fail "the save changed"
game_quit
echo "PASS"

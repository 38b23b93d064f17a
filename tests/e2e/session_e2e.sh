#!/bin/sh
# The real game under X, driven by xdotool: it starts to its main menu, and then, by HOW:
#   escape, f4, close  it ends with exit code 0 on that way out of the menu (close: the window manager's
#                      close request);
#   focus-pause        it loses the focus during play (the window is iconified) and shows the pause menu
#                      when it gets it back; the session is recorded (VEXMOOR_RECORD), and the recording,
#                      replayed headless by REPLAY, ends in the pause menu too.
# Usage: session_e2e.sh GAME XWD_PIXEL HOW [REPLAY]
set -u
game="$1"
pick="$2"
how="$3"
replay="${4:-}"
shots="$(pwd)/e2e-session-$how"
record="$shots/session.script"
. "$(dirname "$0")/game_lib.sh"

# Dumps the window as NAME every half second until the pixel X,Y passes TEST, an awk condition on r, g
# and b; fails with WHAT after TRIES dumps.
poll_pixel() {
  try_pixel "$1" "$2" "$3" "$4" "$5" || fail "$6: pixel $2,$3 is $(colour "$1" "$2" "$3")"
}

# As poll_pixel, but answers 1 instead of failing the test.
try_pixel() {
  name=$1; x=$2; y=$3; test=$4; tries=$5
  i=0
  while :; do
    sleep 0.5
    shot "$name"
    colour "$name" "$x" "$y" | awk "{ r = \$1; g = \$2; b = \$3 } $test { ok = 1 } END { exit !ok }" && return 0
    i=$((i + 1)); [ $i -gt "$tries" ] && return 1
  done
}

# Waits for the main menu at rest: the right panel slid in, darker than the dark red background. Then
# gives the window the focus again (the activation right after it opened can come before the window
# manager has taken the window on).
wait_menu() {
  poll_pixel menu 600 250 'r > 72 && r < 104 && g < 16 && b < 16' 60 "no main menu panel"
  poll_pixel menu 400 300 'r > 144 && r < 176 && g < 16 && b < 16' 10 "no main menu background"
  xdotool windowactivate --sync "$win" 2>/dev/null
  sleep 0.3
}

# Waits (at most 10 s) for the game to end by itself and checks its exit code.
wait_exit() {
  (
    sleep 10 &
    s=$!
    trap 'kill $s; exit 0' TERM
    wait $s
    kill "$pid"
  ) >/dev/null 2>&1 &
  watchdog=$!
  wait "$pid"
  rc=$?
  kill "$watchdog" 2>/dev/null
  [ $rc -eq 0 ] || fail "exit code $rc after $how (143: it did not end)"
  grep -q "Tarvek Runtime Error" "$shots/game.log" && fail "runtime error"
  cd / && rm -rf "$work"
}

case "$how" in
  escape)
    game_start
    wait_menu
    press Escape
    wait_exit
    ;;
  f4)
    game_start
    wait_menu
    game_quit
    ;;
  close)
    game_start
    wait_menu
    xdotool key --window "$win" alt+F4
    wait_exit
    ;;
  focus-pause)
    [ -x "$replay" ] || { echo "FAIL: focus-pause needs the replay runner"; exit 1; }
    VEXMOOR_RECORD="$record"
    export VEXMOOR_RECORD
    game_start
    unset VEXMOOR_RECORD
    wait_menu
    # Right to the dial (station 1), enter starts it; wait until the menu's red has left the background
    # (the station's dark blue, or its floor once the room is lit).
    press Right
    press Return
    # On a loaded machine the window manager can still be handing over the focus and swallow the key:
    # enter once more if the menu is still there.
    if ! try_pixel play 400 300 'r < 100' 16; then
      press Return
    fi
    poll_pixel play 400 300 'r < 100' 60 "the station did not start"
    sleep 1
    # Nothing of the pause menu yet: no yellow selection ring left of the resume button.
    set -- $(colour play 31 196)
    [ "$1" -gt 200 ] && [ "$2" -gt 200 ] && [ "$3" -lt 140 ] && fail "a ring at 31,196 before the focus was lost"

    # Away and back: iconified, then activated again.
    xdotool windowminimize --sync "$win" || fail "cannot iconify the window"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the game ended while iconified"
    xdotool windowactivate --sync "$win" 2>/dev/null || fail "cannot activate the window again"
    sleep 1
    # The pause menu with its buttons at rest at once: the resume button's white arrow inside the yellow
    # ring of the selection, the quit button's white symbol above it.
    shot paused
    expect_near paused 64 196 242 245 250
    expect_near paused 31 196 242 245 98
    expect_near paused 97 196 242 245 98
    expect_near paused 64 96 242 245 250
    grep -q "Tarvek Runtime Error" "$shots/game.log" && fail "runtime error"
    game_quit

    # The recording ends with the F4 that ended the game and an end line; without those two, replayed a
    # little beyond the return of the focus, the game stands in the pause menu of station 1.
    [ -s "$record" ] || fail "nothing recorded"
    grep -q " focus lost$" "$record" || fail "the recording has no focus loss"
    grep -q " key down 115$" "$record" || fail "the recording lost the F4 that ended the session"
    grep -q " end$" "$record" || fail "the recording has no end line"
    grep -v -e ' end$' -e ' key down 115$' -e ' key up 115$' "$record" >"$record.cut"
    mv "$record.cut" "$record"
    last=$(grep -v '^#' "$record" | tail -n 1 | cut -d' ' -f1)
    printf '%s end\n' $((last + 30)) >>"$record"
    "$replay" "$record" >"$shots/replay.digest" 2>"$shots/replay.log" ||
      fail "the replay failed: $(cat "$shots/replay.log")"
    grep -q "^mode 10 1$" "$shots/replay.digest" || fail "replay: not in station 1: $(cat "$shots/replay.digest")"
    grep -q "^paused 1 1 " "$shots/replay.digest" || fail "replay: not paused: $(cat "$shots/replay.digest")"
    grep -q "^text .*PAUSED" "$shots/replay.digest" || fail "replay: no PAUSED: $(cat "$shots/replay.digest")"
    ;;
  *)
    echo "FAIL: unknown HOW: $how"
    exit 1
    ;;
esac
echo "ok"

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

# Waits until a dump shows the main menu's dark red background, then gives the window the focus again
# (the activation right after it opened can come before the window manager has taken it on).
wait_menu() {
  i=0
  while :; do
    sleep 0.5
    shot menu
    set -- $(colour menu 400 300)
    [ "$1" -gt 144 ] && [ "$1" -lt 176 ] && [ "$2" -lt 16 ] && [ "$3" -lt 16 ] && break
    i=$((i + 1)); [ $i -gt 60 ] && fail "no main menu: pixel 400,300 is $*"
  done
  expect_near menu 600 250 88 0 0
  xdotool windowactivate --sync "$win" 2>/dev/null
  sleep 0.3
}

# Waits for the game to end by itself and checks its exit code.
wait_exit() {
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "$how did not end the game"; sleep 0.1
  done
  wait "$pid"
  rc=$?
  [ $rc -eq 0 ] || fail "exit code $rc after $how"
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
    i=0
    while :; do
      sleep 0.5
      shot play
      set -- $(colour play 400 300)
      [ "$1" -lt 100 ] && break
      i=$((i + 1)); [ $i -gt 60 ] && fail "the station did not start: pixel 400,300 is $*"
    done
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

    # The recording ends with the return of the focus (the F4 that ended the game is not in it): replayed
    # a little beyond it, the game stands in the pause menu of station 1.
    [ -s "$record" ] || fail "nothing recorded"
    grep -q " focus lost$" "$record" || fail "the recording has no focus loss"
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

# Shared steps of the end-to-end tests that drive the real game under X (sourced by the test scripts).
# The caller sets: game (the executable), pick (xwd_pixel), shots (a directory for the dumps and the log).
# game_start leaves: work (the game's private working directory), pid, win.

fail() {
  echo "FAIL: $*"
  [ -f "$shots/game.log" ] && cat "$shots/game.log"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${work:-}" ] && rm -rf "$work"
  exit 1
}

# Starts the game in a fresh working directory (so the saved state starts empty) and waits for its window;
# the pointer goes to the window's corner, where no cursor is drawn.
game_start() {
  rm -rf "$shots"
  mkdir -p "$shots"
  work=$(mktemp -d)
  cd "$work" || exit 1
  "$game" >"$shots/game.log" 2>&1 &
  pid=$!
  game_window
  xdotool mousemove --window "$win" 0 0
}

# Waits (at most 10 s) for the game's window, or one whose title matches the pattern $1, and activates
# it; leaves: win.
game_window() {
  title=${1:-'^Vexmoor$'}
  i=0
  win=""
  while [ -z "$win" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "no window titled $title"
    sleep 0.1
    # Only a mapped window: a slow start (the sanitizers) can leave the window created but not yet shown,
    # and an unmapped window can take neither the focus nor the keys sent next.
    win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
  done
  xdotool windowactivate --sync "$win" 2>/dev/null
}

# Gives the window the keyboard focus when the window manager has it elsewhere (a window of an earlier
# test that was just closing, or none): keys sent meanwhile would go to that window and be lost.
own_focus() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ] && return 0
  xdotool windowactivate --sync "$win" 2>/dev/null
  sleep 0.3
}

# A key held for a few updates, as a player presses it (the menus read held keys).
press() {
  own_focus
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

# F4 leaves at once with exit code 0; the working directory goes with it.
game_quit() {
  press F4
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 50 ] && fail "F4 did not end the game"; sleep 0.1
  done
  wait "$pid"
  rc=$?
  [ $rc -eq 0 ] || fail "exit code $rc after F4"
  cd / && rm -rf "$work"
}

#!/bin/sh
# The real game's loading screen under X: while the assets load, the window shows the makers' logo in the
# middle and "Loading..." near the bottom on black. The screen lasts about half a second, so the game is
# kept stopped (SIGSTOP) from before its start and let run in short slices, with a window dump after
# each once its window exists, until one dump shows the screen: however busy the machine, the game cannot
# run past the screen while the dumps are taken and judged.
set -u
game="$1"
pick="$2"
shots="$(pwd)/e2e-loading"
. "$(dirname "$0")/game_lib.sh"

# Points of a grid over a rectangle, as "x y" pairs for the pixel reader.
grid() {
  x0=$1; y0=$2; x1=$3; y1=$4; step=$5
  y=$y0
  while [ "$y" -le "$y1" ]; do
    x=$x0
    while [ "$x" -le "$x1" ]; do printf '%s %s ' "$x" "$y"; x=$((x + step)); done
    y=$((y + step))
  done
}
# The centre of the 640 x 480 window is (320, 240); the logo (256 pixels drawn twice as large, its
# picture in the central half) is centred at (320, 230); the text's cells are centred on y = 448.
logo_points=$(grid 250 150 390 290 10)
text_points=$(grid 280 443 360 453 1)
dark_points=$(grid 20 20 100 100 20)

# Judges one dump: prints "loading", "menu" (loading already over) or "early".
judge() {
  "$pick" "$1" $logo_points >"$shots/logo.txt" || return 1
  "$pick" "$1" $text_points >"$shots/text.txt" || return 1
  "$pick" "$1" $dark_points >"$shots/dark.txt" || return 1
  # Logo: many lit points (the plate, the beams, the name) and some yellow of the beams.
  lit=$(awk '$3 > 30 || $4 > 30 || $5 > 30 { n++ } END { print n + 0 }' "$shots/logo.txt")
  yellow=$(awk '$3 > 170 && $4 > 110 && $5 < 110 { n++ } END { print n + 0 }' "$shots/logo.txt")
  # Text: white glyph pixels.
  white=$(awk '$3 > 200 && $4 > 200 && $5 > 200 { n++ } END { print n + 0 }' "$shots/text.txt")
  # Background: black in the corner (the menu's is red).
  red=$(awk '$3 > 60 { n++ } END { print n + 0 }' "$shots/dark.txt")
  echo "lit $lit yellow $yellow white $white red $red" >>"$shots/judged.txt"
  if [ "$red" -gt 0 ]; then echo menu; return 0; fi
  if [ "$lit" -ge 40 ] && [ "$yellow" -ge 2 ] && [ "$white" -ge 40 ]; then echo loading; else echo early; fi
}

# As game_start, but the game never runs unwatched: it stops itself before it starts, and runs only in
# short slices until its window exists (and from there in the slices of the dump loop).
start_stopped() {
  rm -rf "$shots"
  mkdir -p "$shots"
  work=$(mktemp -d)
  cd "$work" || exit 1
  sh -c 'kill -STOP $$; exec "$0"' "$game" >"$shots/game.log" 2>&1 &
  pid=$!
  i=0
  until grep -q '^State:[[:space:]]*T' "/proc/$pid/status" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 500 ] && fail "the game did not stop before starting"
    sleep 0.01
  done
  i=0
  win=""
  while [ -z "$win" ]; do
    i=$((i + 1)); [ $i -gt 400 ] && fail "no window titled Vexmoor"
    kill -CONT "$pid" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.03
    kill -STOP "$pid" 2>/dev/null || fail "the game ended before its window opened"
    win=$(xdotool search --name '^Vexmoor$' 2>/dev/null | head -n 1)
  done
}

attempt=0
while [ $attempt -lt 3 ]; do
  attempt=$((attempt + 1))
  start_stopped
  n=0
  verdict=early
  while [ "$verdict" = early ] && [ $n -lt 400 ]; do
    n=$((n + 1))
    kill -CONT "$pid" 2>/dev/null || fail "the game ended while loading"
    sleep 0.03
    kill -STOP "$pid" 2>/dev/null || fail "the game ended while loading"
    rm -f "$shots/shot.xwd"
    xwd -silent -id "$win" -out "$shots/shot.xwd" 2>/dev/null
    [ -s "$shots/shot.xwd" ] && verdict=$(judge "$shots/shot.xwd")
    [ -n "$verdict" ] || verdict=early
  done
  kill -CONT "$pid" 2>/dev/null
  if [ "$verdict" = loading ]; then
    cp "$shots/shot.xwd" "$shots/loading.xwd"
    grep -q "Tarvek Runtime Error" "$shots/game.log" && fail "runtime error"
    game_quit
    echo "ok (attempt $attempt, dump $n)"
    exit 0
  fi
  echo "attempt $attempt: no dump showed the loading screen (last: $verdict); the last judgements:"
  tail -n 5 "$shots/judged.txt" 2>/dev/null
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  cd / && rm -rf "$work"
done
pid=""
fail "the loading screen with its logo and text was never seen"

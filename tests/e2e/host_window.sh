#!/bin/sh
# The real host under X: a 640 x 480 window titled "Vexmoor", centred, with create, updates and renders
# reaching the application; a window-close request ends the process with exit code 0.
set -u
app="$1"
out=$(mktemp)
"$app" >"$out" 2>&1 &
pid=$!
fail() { echo "FAIL: $*"; cat "$out"; kill $pid 2>/dev/null; rm -f "$out"; exit 1; }

i=0
until grep -q "updates 30 renders 1" "$out"; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "no updates and renders"; sleep 0.1
done
grep -q "^create 640x480$" "$out" || fail "create did not see a 640x480 device"
win=$(xdotool search --name '^Vexmoor$' | head -n 1)
[ -n "$win" ] || fail "no window titled Vexmoor"
geom=$(xdotool getwindowgeometry "$win")
echo "$geom" | grep -q "Geometry: 640x480" || fail "window is not 640x480: $geom"

# A close request through the window manager (WM_DELETE_WINDOW).
xdotool windowactivate --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4
i=0
while kill -0 $pid 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 50 ] && fail "close request did not end the process"; sleep 0.1
done
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc after close"
rm -f "$out"
echo "ok"

#!/bin/sh
# Runs the play scene on the real host and keeps its window in front until it has taken its picture
# (the host stops updating a window in the background). The picture stays in the given directory.
set -u
scene="$1"
outdir="$2"
mkdir -p "$outdir"
rm -f "$outdir/scene.png"
# The scene must not find or leave a saved state: it runs in a directory of its own.
work=$(mktemp -d)
cd "$work" || exit 1
"$scene" "$outdir/scene.png" >"$outdir/scene.log" 2>&1 &
pid=$!
i=0
while kill -0 $pid 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 600 ]; then
    echo "FAIL: the scene did not finish"; cat "$outdir/scene.log"; kill $pid; rm -rf "$work"; exit 1
  fi
  win=$(xdotool search --name '^Vexmoor$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && xdotool windowactivate "$win" 2>/dev/null
  sleep 0.1
done
wait $pid
rc=$?
cat "$outdir/scene.log"
rm -rf "$work"
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; exit 1; }
[ -s "$outdir/scene.png" ] || { echo "FAIL: no picture"; exit 1; }
echo "ok"

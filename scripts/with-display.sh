#!/bin/sh
# Runs a command with an X display: the current one, or one private Xvfb started for this run.
if [ -n "$DISPLAY" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
i=0
while [ ! -s "$tmp/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if [ ! -s "$tmp/display" ]; then
  echo "could not start Xvfb:" >&2; cat "$tmp/xvfb.log" >&2; kill $xpid 2>/dev/null; exit 1
fi
export DISPLAY=":$(cat "$tmp/display")"
# A window manager, so that focus, iconify and close requests behave as on a desktop.
wmpid=""
if command -v openbox >/dev/null 2>&1; then
  openbox >"$tmp/openbox.log" 2>&1 &
  wmpid=$!
  sleep 0.3
fi
"$@"
rc=$?
[ -n "$wmpid" ] && kill $wmpid 2>/dev/null
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
rm -rf "$tmp"
exit $rc

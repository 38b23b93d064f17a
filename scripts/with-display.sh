#!/bin/sh
# Runs a command with an X display: the current one, or one private Xvfb started for this run.
# With --own the command always gets a private Xvfb and window manager of its own, whatever display is
# present: the end-to-end tests use it, so that no window, focus or keyboard grab left by an earlier test
# (or by the desktop of the person running them) can take their keys. VEXMOOR_SCREEN sets the size of a
# private display (default 1280x1024x24).
own=0
if [ "${1:-}" = "--own" ]; then own=1; shift; fi
if [ $own -eq 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${VEXMOOR_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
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
  # Ready once it has announced itself on the root window (at most 5 s).
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    i=$((i + 1)); [ $i -gt 50 ] && break
    sleep 0.1
  done
fi
"$@"
rc=$?
[ -n "$wmpid" ] && kill $wmpid 2>/dev/null
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
rm -rf "$tmp"
exit $rc

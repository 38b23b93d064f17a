#!/bin/sh
# The real game's start-up answers: options answered without a window (no display needed at all), the
# line told when no window can be opened, a missing data directory named, and one plain line instead of
# the sound libraries' noise when there is no sound device.
# Usage: startup_e2e.sh GAME   (under an X display for the last two)
set -u
game="$1"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Options, with no display at all: an answer proves that no window was tried.
run_nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY "$game" "$@" >"$t/out" 2>"$t/err"; }
for opt in --help -h; do
  run_nodisplay $opt; rc=$?
  [ $rc -eq 0 ] || fail "$opt: exit code $rc"
  head -n 1 "$t/out" | grep -q '^usage: vexmoor' || fail "$opt printed: $(cat "$t/out")"
  [ -s "$t/err" ] && fail "$opt wrote on standard error: $(cat "$t/err")"
done
run_nodisplay --version; rc=$?
[ $rc -eq 0 ] || fail "--version: exit code $rc"
grep -qx 'vexmoor [0-9][0-9.]*' "$t/out" || fail "--version printed: $(cat "$t/out")"
run_nodisplay --fullscreen; rc=$?
[ $rc -eq 2 ] || fail "unknown option: exit code $rc"
[ -s "$t/out" ] && fail "unknown option wrote on standard output"
grep -q "unknown option '--fullscreen'" "$t/err" && grep -q '^usage: vexmoor' "$t/err" || fail "unknown option: $(cat "$t/err")"

# No display: the game's own line, then GLFW's reason and what to do, on standard error.
run_nodisplay; rc=$?
[ $rc -eq 255 ] || fail "no display: exit code $rc"
grep -qx 'glfwInit failed' "$t/out" || fail "no display: standard output $(cat "$t/out")"
[ "$(wc -l <"$t/err")" -eq 1 ] || fail "no display: not one line: $(cat "$t/err")"
grep -q '^vexmoor: cannot open a window (X11: The DISPLAY environment variable is missing).*set DISPLAY' "$t/err" ||
  fail "no display: $(cat "$t/err")"

# The program copied without its data, then with an empty data folder: named, exit code 255, no window.
mkdir "$t/bare"
cp "$game" "$t/bare/vexmoor"
(cd "$t" && ALSOFT_DRIVERS=null timeout 20 "$t/bare/vexmoor" >"$t/out" 2>"$t/err"); rc=$?
[ $rc -eq 255 ] || fail "no data: exit code $rc"
grep -q "data folder $t/bare/data is missing" "$t/err" || fail "no data: $(cat "$t/err")"
mkdir "$t/bare/data"
(cd "$t" && ALSOFT_DRIVERS=null timeout 20 "$t/bare/vexmoor" >"$t/out" 2>"$t/err"); rc=$?
[ $rc -eq 255 ] || fail "empty data: exit code $rc"
grep -q "data folder $t/bare/data lacks its generated files" "$t/err" || fail "empty data: $(cat "$t/err")"

# No sound device (ALSA asked for a device that does not exist): one plain line, no library noise.
printf '[alsa]\ndevice = vexmoor_no_such_device\n' >"$t/alsoft.conf"
(cd "$t" && env -u ALSOFT_LOGLEVEL ALSOFT_DRIVERS=alsa ALSOFT_CONF="$t/alsoft.conf" "$game" >"$t/out" 2>"$t/err") &
pid=$!
i=0
until grep -q "Highscores Loaded" "$t/out" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 100 ] && { kill $pid; fail "the game did not start: $(cat "$t/out" "$t/err")"; }
  sleep 0.1
done
sleep 0.5
kill $pid; wait $pid 2>/dev/null
grep -qx 'no sound device; playing silently' "$t/err" || fail "no sound line: $(cat "$t/err")"
grep -q 'ALSA lib\|AL lib' "$t/err" && fail "library noise on standard error: $(cat "$t/err")"
echo ok

#!/bin/sh
# An installed leaderboard server started through its command with no options but a free port, as its
# service starts it: it keeps its store in the directory it runs in, finds the game's data from where it is
# installed, and verifies and ranks a run that the game sends it.
# Usage: installed_server_e2e.sh VEXMOOR-SERVER VEXMOOR RUN
set -eu
server=$1 game=$2 run=$3
case $server in /*) ;; *) server=$(pwd)/$server ;; esac
case $game in /*) ;; *) game=$(pwd)/$game ;; esac
case $run in /*) ;; *) run=$(pwd)/$run ;; esac
dir=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-installed-server-XXXXXX")
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$dir/state" "$dir/player"
(cd "$dir/state" && exec "$server" --listen 127.0.0.1:0 --workers 1) >"$dir/server.log" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q listening "$dir/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/server.log" | head -1)
[ -n "$port" ] || fail "the installed server did not start: $(cat "$dir/server.log")"
[ -s "$dir/state/vexmoor-server.sqlite" ] || fail "no store in the server's directory: $(ls -A "$dir/state")"

cd "$dir/player"
out=$(ALSOFT_DRIVERS=null "$game" --server "http://127.0.0.1:$port" --name alice --submit "$run" 2>&1) ||
  fail "submit: $out $(cat "$dir/server.log")"
echo "$out" | grep -q ": verified: station 1, score [0-9]*, [a-z]*, rank 1$" || fail "submit said: $out"
echo "installed server: ok"

#!/bin/sh
# The game's leaderboard commands against a real server on loopback: the kept best run is sent, verified and
# ranked, not sent twice; the board lists it; an unreachable server gets a clear answer.
# Usage: server_e2e.sh VEXMOOR VEXMOOR_SERVER RUNFILE
set -eu
game=$1 server=$2 run=$3
dir=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-server-e2e-XXXXXX")
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$server" --listen 127.0.0.1:0 --database "$dir/store.sqlite" --workers 1 >"$dir/server.log" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q listening "$dir/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/server.log" | head -1)
[ -n "$port" ] || fail "the server did not start: $(cat "$dir/server.log")"
url="http://127.0.0.1:$port"

mkdir -p "$dir/player/runs"
cp "$run" "$dir/player/runs/20261216-013110-s001.run"
cd "$dir/player"
out=$(VEXMOOR_SERVER="$url" "$game" --name alice --submit) || fail "submit: $out"
echo "$out"
echo "$out" | grep -q "runs/20261216-013110-s001.run: verified: station 1, score 52, complete, rank 1" || fail "submit said: $out"
[ "$(stat -c %a .vexmoor-token)" = 600 ] || fail "the token file is not private"
out=$("$game" --server "$url" --name alice --submit) || fail "second submit: $out"
echo "$out" | grep -q "no kept runs left to send" || fail "sent twice: $out"
out=$("$game" --server "$url" --leaderboard 1) || fail "leaderboard: $out"
echo "$out"
echo "$out" | grep -Eq "^ *1  alice +52  complete" || fail "board: $out"
# Another machine (no token yet) cannot take the name.
mkdir -p "$dir/other" && cd "$dir/other"
out=$("$game" --server "$url" --name alice --submit "$run") && fail "a taken name was accepted: $out"
echo "$out" | grep -q "refused: the name \"alice\" belongs to another player" || fail "taken name: $out"
# Nobody listens on the port any more.
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
out=$("$game" --server "$url" --leaderboard 1) && fail "no server, yet: $out"
echo "$out" | grep -q "cannot be reached" || fail "unreachable: $out"
echo "server e2e: ok"

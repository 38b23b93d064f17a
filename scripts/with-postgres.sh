#!/bin/sh
# Runs a command beside a throwaway PostgreSQL cluster: made in a temporary directory, reached only over a
# Unix socket there, removed afterwards. The command gets the connection URL in VEXMOOR_TEST_POSTGRES.
# Usage: scripts/with-postgres.sh COMMAND [ARG...]
set -eu
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$bin" ] && [ -x "$bin/initdb" ] || { echo "PostgreSQL is missing (scripts/deps.sh installs it)" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-pg-XXXXXX")
# PostgreSQL refuses to run as root: as root the cluster belongs to the postgres user.
if [ "$(id -u)" = 0 ]; then
  chown postgres "$dir"
  as() { runuser -u postgres -- "$@"; }
else
  as() { "$@"; }
fi
stop() {
  as "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM
as "$bin/initdb" -D "$dir/data" -A trust -U vexmoor >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
as "$bin/pg_ctl" -D "$dir/data" -o "-k $dir -c listen_addresses='' -c fsync=off" -l "$dir/log" -w start >/dev/null ||
  { cat "$dir/log" >&2; exit 1; }
VEXMOOR_TEST_POSTGRES="postgresql://vexmoor@/postgres?host=$dir"
export VEXMOOR_TEST_POSTGRES
"$@"

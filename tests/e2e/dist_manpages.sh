#!/bin/sh
# The manual pages list the options their programs know: the long options that `--help` names are those in
# the page's OPTIONS section, for the game (vexmoor.6), the replay runner (vexmoor-replay.1) and the
# leaderboard server (vexmoor-server.1).
# Usage: dist_manpages.sh SOURCE-DIR GAME REPLAY SERVER
set -u
src="$1"; game="$2"; replay="$3"; server="$4"
status=0
check() {  # check PROGRAM PAGE
  from_help=$({ env -u DISPLAY "$1" --help 2>&1 && echo --help; } | grep -o -- '--[a-z][a-z-]*' | sort -u)
  from_page=$(sed -n '/^\.SH OPTIONS/,/^\.SH [A-NP-Z]/p' "$2" | sed 's/\\-/-/g' | grep -o -- '--[a-z][a-z-]*' | sort -u)
  [ -n "$from_help" ] || { echo "FAIL: $1 --help names no option"; status=1; return; }
  if [ "$from_help" != "$from_page" ]; then
    echo "FAIL: $(basename "$2") does not list the options of $(basename "$1") --help:"
    printf '%s\n' "$from_help" >"$tmp/help"
    printf '%s\n' "$from_page" >"$tmp/page"
    diff "$tmp/help" "$tmp/page" | sed -n 's/^</  only in --help:/p; s/^>/  only in the page:/p'
    status=1
  fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
check "$game" "$src/dist/vexmoor.6"
check "$replay" "$src/dist/vexmoor-replay.1"
check "$server" "$src/dist/vexmoor-server.1"
[ $status -eq 0 ] && echo ok
exit $status

#!/bin/sh
# README's record-and-replay recipe, followed step by step: the two command lines are taken from README as
# they are written, `make run` is what the Makefile's run target does (the start script on the build
# directory, with the replay runner built), a short session is played under X and quit with F4, and the
# replay of it gives a digest and the picture, with the exit code of a game that ended itself.
# Usage: readme_recipe_e2e.sh SOURCE-DIR BUILD-DIR
set -u
src="$1"; build="$2"
record_line='VEXMOOR_RECORD=$PWD/session.script make run'
replay_line='build/vexmoor-replay session.script --png last.png'
shots="$(pwd)/e2e-readme"
rm -rf "$shots"; mkdir -p "$shots"
. "$src/tests/e2e/game_lib.sh"

grep -qxF "      $record_line" "$src/README.md" || fail "README no longer has: $record_line"
grep -qxF "      $replay_line" "$src/README.md" || fail "README no longer has: $replay_line"
grep -A4 '^run:' "$src/Makefile" | grep -q 'vexmoor-replay' || fail "make run does not build vexmoor-replay"
grep -A4 '^run:' "$src/Makefile" | grep -qF './scripts/run-game.sh $(BUILD)' || fail "make run does not use run-game.sh"

# The recipe runs in a checkout whose build directory is build/: a scratch one, with the game's build.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
cd "$work" || exit 1
export HOME="$work/home" XDG_DATA_HOME= ALSOFT_DRIVERS=null
mkdir -p "$HOME"

# Line 1, with `make run` as the Makefile has it.
VEXMOOR_RECORD=$PWD/session.script sh "$src/scripts/run-game.sh" build >"$shots/game.log" 2>&1 &
pid=$!
game_window
sleep 3
xdotool key --window "$win" F4
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 100 ] && { kill "$pid"; fail "F4 did not end the game"; }
  sleep 0.1
done
wait "$pid" || fail "the game ended with exit code $?"
[ -s session.script ] || fail "no session.script recorded in the directory the recipe ran in"

# Line 2, exactly as written.
build/vexmoor-replay session.script --png last.png >"$shots/digest" 2>"$shots/replay.log"
rc=$?
[ $rc -eq 3 ] || fail "vexmoor-replay exit code $rc, expected 3 (the game ended itself): $(cat "$shots/replay.log")"
grep -q '^updates [0-9]' "$shots/digest" || fail "no digest: $(cat "$shots/digest")"
grep -q '^mode 1 ' "$shots/digest" || fail "the digest is not of the menu: $(cat "$shots/digest")"
# A 640 x 480 PNG.
[ "$(od -An -tx1 -j12 -N12 last.png | tr -d ' \n')" = "4948445200000280000001e0" ] || fail "last.png is not a 640x480 PNG"
echo ok

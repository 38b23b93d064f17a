#!/bin/sh
# README's record-and-replay recipe, followed step by step: the two command lines are taken from README as
# they are written, `make run` is what the Makefile's run target does (the start script on the build
# directory, with the replay runner built), a short session is played under X and quit with F4, and the
# replay of it gives a digest and the picture, with the exit code of a game that ended itself. The player
# has a save already: the replay must start from that save as the session did (the same digest as a replay
# in a directory holding a copy of it), and the recipe's files stay under build/.
# Usage: readme_recipe_e2e.sh SOURCE-DIR BUILD-DIR
set -u
src="$1"; build="$2"
record_line='VEXMOOR_RECORD=$PWD/build/session.script make run'
replay_line='build/vexmoor-replay build/session.script --png build/last.png'
shots="$(pwd)/e2e-readme"
rm -rf "$shots"; mkdir -p "$shots"
. "$src/tests/e2e/game_lib.sh"

grep -qxF "      $record_line" "$src/README.md" || fail "README no longer has: $record_line"
grep -qxF "      $replay_line" "$src/README.md" || fail "README no longer has: $replay_line"
grep -A4 '^run:' "$src/Makefile" | grep -q 'vexmoor-replay' || fail "make run does not build vexmoor-replay"
grep -A4 '^run:' "$src/Makefile" | grep -qF './scripts/run-game.sh $(BUILD)' || fail "make run does not use run-game.sh"

# The recipe runs in a checkout whose build directory is build/: a scratch one, whose programs are the
# game's build (they find their data beside the files the links point to).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/build"
ln -s "$build/vexmoor" "$work/build/vexmoor"
ln -s "$build/vexmoor-replay" "$work/build/vexmoor-replay"
cd "$work" || exit 1
export HOME="$work/home" XDG_DATA_HOME= ALSOFT_DRIVERS=null
# The player's save: station 1 completed, so the menu opens on station 2.
mkdir -p "$HOME/.local/share"
mkdir -m 0700 "$HOME/.local/share/vexmoor"
save="$src/tests/replay/golden/station1_complete.tarvekstate"
cp "$save" "$HOME/.local/share/vexmoor/.tarvekstate"

# Line 1, with `make run` as the Makefile has it.
VEXMOOR_RECORD=$PWD/build/session.script sh "$src/scripts/run-game.sh" build >"$shots/game.log" 2>&1 &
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
[ -s build/session.script ] || fail "no build/session.script recorded"
cmp -s build/session.script.save "$save" || fail "build/session.script.save is not the save the session began with"

# Line 2, exactly as written.
build/vexmoor-replay build/session.script --png build/last.png >"$shots/digest" 2>"$shots/replay.log"
rc=$?
[ $rc -eq 3 ] || fail "vexmoor-replay exit code $rc, expected 3 (the game ended itself): $(cat "$shots/replay.log")"
grep -q '^updates [0-9]' "$shots/digest" || fail "no digest: $(cat "$shots/digest")"
grep -q '^mode 1 ' "$shots/digest" || fail "the digest is not of the menu: $(cat "$shots/digest")"
# A 640 x 480 PNG.
[ "$(od -An -tx1 -j12 -N12 build/last.png | tr -d ' \n')" = "4948445200000280000001e0" ] ||
  fail "build/last.png is not a 640x480 PNG"
[ "$(ls -A)" = "$(printf 'build\nhome')" ] || fail "the recipe left files outside build/: $(ls -A)"

# The same game as from a copy of the save; a directory with another save is warned about.
mkdir same other
cp "$save" same/.tarvekstate
build/vexmoor-replay --dir same build/session.script >"$shots/digest-same" 2>"$shots/replay-same.log"
cmp -s "$shots/digest" "$shots/digest-same" || fail "the replay is not the game played from the save"
grep -q 'is not the one' "$shots/replay-same.log" && fail "a warning for the right save: $(cat "$shots/replay-same.log")"
build/vexmoor-replay --dir other build/session.script >"$shots/digest-other" 2>"$shots/replay-other.log"
grep -q "the save in other is not the one build/session.script was recorded with" "$shots/replay-other.log" ||
  fail "no warning for a directory without the save: $(cat "$shots/replay-other.log")"
cmp -s "$shots/digest" "$shots/digest-other" && fail "the save made no difference to the digest, so this test shows nothing"
echo ok

#!/bin/sh
# The vexmoor launcher and `make run`'s start script, with a stand-in game program that reports where it
# was started and with which arguments (the launcher's VEXMOOR_GAME seam): the data directory and its
# mode, the XDG rules, arguments passed on unchanged, clear failures, and the one-time move of a save
# from the build directory.
# Usage: launcher_test.sh SOURCE-DIR
set -u
src="$1"
launcher="$src/dist/vexmoor.sh"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$t/game" <<'GAME'
#!/bin/sh
pwd
for a in "$@"; do printf '[%s]\n' "$a"; done
GAME
chmod +x "$t/game"
export VEXMOOR_GAME="$t/game"

# Which directory the game runs in, for each environment.
check_dir() {  # check_dir WANT-DIR ENV...
  want="$1"; shift
  got=$(env "$@" sh "$launcher" | head -n 1) || fail "launcher failed with $*"
  [ "$got" = "$want" ] || fail "with $*: the game ran in '$got', expected '$want'"
  [ "$(stat -c %a "$want")" = 700 ] || fail "$want has mode $(stat -c %a "$want"), not 700"
}
mkdir -p "$t/home"
check_dir "$t/home/.local/share/vexmoor" HOME="$t/home" XDG_DATA_HOME=
check_dir "$t/xdg/vexmoor" HOME="$t/home" XDG_DATA_HOME="$t/xdg"
check_dir "$t/home/.local/share/vexmoor" HOME="$t/home" XDG_DATA_HOME=relative/path
# An existing directory keeps the mode its owner gave it.
mkdir -p "$t/open/vexmoor" && chmod 755 "$t/open/vexmoor"
env HOME="$t/home" XDG_DATA_HOME="$t/open" sh "$launcher" >/dev/null || fail "existing directory refused"
[ "$(stat -c %a "$t/open/vexmoor")" = 755 ] || fail "the mode of an existing directory was changed"

# Arguments reach the game unchanged, spaces and all.
out=$(HOME="$t/home" sh "$launcher" --help "two words" "" '$HOME' | tail -n +2)
want=$(printf '[--help]\n[two words]\n[]\n[$HOME]')
[ "$out" = "$want" ] || fail "arguments arrived as: $out"

# Failures say what is wrong and give exit code 1.
err=$(env -u HOME XDG_DATA_HOME= sh "$launcher" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "no HOME: exit code $rc"
echo "$err" | grep -q "neither HOME nor XDG_DATA_HOME" || fail "no HOME: $err"
: >"$t/file"
err=$(HOME="$t/home" XDG_DATA_HOME="$t/file" sh "$launcher" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "data directory impossible: exit code $rc"
echo "$err" | grep -q "cannot create the data directory $t/file/vexmoor" || fail "impossible directory: $err"
err=$(HOME="$t/home" VEXMOOR_GAME="$t/none" sh "$launcher" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "missing game: exit code $rc"
echo "$err" | grep -q "the game program $t/none is missing" || fail "missing game: $err"

# `make run`: the save of the build directory moves once, with one line on standard error.
mkdir -p "$t/build" && cp "$t/game" "$t/build/vexmoor"
printf 'old save' >"$t/build/.tarvekstate"
unset VEXMOOR_GAME
export HOME="$t/runhome" XDG_DATA_HOME=
mkdir -p "$HOME"
save="$HOME/.local/share/vexmoor/.tarvekstate"
err=$(sh "$src/scripts/run-game.sh" "$t/build" 2>&1 >/dev/null) || fail "run-game.sh failed: $err"
[ "$(cat "$save" 2>/dev/null)" = "old save" ] || fail "the old save was not moved to $save"
[ -e "$t/build/.tarvekstate" ] && fail "the old save is still in the build directory"
[ "$(echo "$err" | grep -c 'moved your saved games')" = 1 ] || fail "no single line about the move: $err"
[ "$(stat -c %a "$HOME/.local/share/vexmoor")" = 700 ] || fail "the data directory made for the move is not private"
err=$(sh "$src/scripts/run-game.sh" "$t/build" 2>&1 >/dev/null)
[ -z "$err" ] || fail "second run said: $err"
# A save in the data directory is never overwritten by an old one.
printf 'older save' >"$t/build/.tarvekstate"
err=$(sh "$src/scripts/run-game.sh" "$t/build" 2>&1 >/dev/null)
[ "$(cat "$save")" = "old save" ] || fail "the data directory's save was overwritten"
[ -f "$t/build/.tarvekstate" ] || fail "the build directory's save was removed though not moved"
[ -z "$err" ] || fail "nothing moved, yet it said: $err"
# The game runs in the data directory with the arguments given.
out=$(sh "$src/scripts/run-game.sh" "$t/build" --version)
[ "$out" = "$(printf '%s\n[--version]' "$HOME/.local/share/vexmoor")" ] || fail "make run started: $out"
echo ok

#!/bin/sh
# Runs, end to end, with the real game under X driven by xdotool. By HOW:
#   record      a game of station 1 (a little play, then quit from the pause menu) is kept as a run file in
#               runs/ by default; `vexmoor --runs` lists it and the replay runner verifies it;
#   record-off  with VEXMOOR_RECORD_RUNS=0 the same game keeps nothing;
#   watch       a run made by the replay runner from a golden script, watched in the window with pause,
#               single steps and speed x4, ends in the same state (digest) as the headless replay, and
#               leaves nothing in the working directory;
#   watch-quit  Q ends watching at once.
# Usage: runs_e2e.sh GAME XWD_PIXEL REPLAY HOW
set -u
game="$1"
pick="$2"
replay="$3"
how="$4"
shots="$(pwd)/e2e-runs-$how"
golden="$(cd "$(dirname "$0")/../replay/golden" && pwd)"
. "$(dirname "$0")/game_lib.sh"

wait_menu() {
  i=0
  while :; do
    sleep 0.5
    shot menu
    colour menu 600 250 | awk '{ exit !($1 > 72 && $1 < 104 && $2 < 16 && $3 < 16) }' && break
    i=$((i + 1)); [ $i -gt 60 ] && fail "no main menu"
  done
  xdotool windowactivate --sync "$win" 2>/dev/null
  sleep 0.3
}

# Station 1 from the menu, a few steps and shots, then quit from the pause menu and back to the menu.
play_and_quit() {
  press Right
  press Return
  i=0
  while :; do
    sleep 0.5
    shot play
    colour play 400 300 | awk '{ exit !($1 < 100) }' && break
    i=$((i + 1))
    [ $i -eq 16 ] && press Return
    [ $i -gt 60 ] && fail "the station did not start"
  done
  sleep 1
  own_focus
  xdotool keydown Left; sleep 0.4; xdotool keyup Left
  xdotool keydown space; sleep 0.3; xdotool keyup space
  xdotool keydown Right; sleep 0.3; xdotool keyup Right
  press Escape
  sleep 0.5
  press Up
  press Return
  # The banner for 90 updates, then the menu.
  sleep 3
}

# Starts watching RUN in the window, with the working directory WORK; sets pid and win.
watch_start() {
  cd "$2" || exit 1
  VEXMOOR_WATCH_DIGEST="$shots/watch.digest" "$game" --watch "$1" >"$shots/game.log" 2>&1 &
  pid=$!
  game_window '^Vexmoor - run'
}

# Waits at most 20 s for the watcher's title to end with $1: a key is taken when the loop next handles
# events, which a busy machine can put off.
wait_title() {
  i=0
  until xdotool getwindowname "$win" 2>/dev/null | grep -q "$1"; do
    i=$((i + 1)); [ $i -gt 200 ] && fail "the title does not end with $1: $(xdotool getwindowname "$win")"
    sleep 0.1
  done
}

# Waits at most $1 seconds for the watcher to end, and checks its exit code.
watch_end() {
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt $(($1 * 10)) ] && fail "watching did not end"; sleep 0.1
  done
  wait "$pid"
  rc=$?
  [ $rc -eq 0 ] || fail "exit code $rc from --watch"
}

# A run of a golden game (GAME, default the short station-1 one), made by the replay runner; its path goes
# to run.
make_run() {
  mkdir -p "$shots/made"
  "$replay" --dir "$shots/made" --keep-runs "$shots/made/runs" "$golden/${1:-station1_complete}.script" \
    >/dev/null 2>"$shots/made.log" || fail "the replay runner could not make a run: $(cat "$shots/made.log")"
  run=$(ls "$shots"/made/runs/*.run 2>/dev/null | head -n 1)
  [ -n "$run" ] || fail "the replay runner kept no run"
}

case "$how" in
  record)
    game_start
    wait_menu
    play_and_quit
    kill -0 "$pid" 2>/dev/null || fail "the game ended"
    "$game" --runs >"$shots/runs.txt" 2>&1 || fail "--runs failed"
    press F4
    wait "$pid"
    set -- "$work"/runs/*.run
    [ -f "$1" ] || fail "no run kept in runs/: $(cat "$shots/runs.txt")"
    [ $# -eq 1 ] || fail "$# runs kept for one game"
    grep -q "^1 .* quit " "$shots/runs.txt" || fail "--runs does not list the game: $(cat "$shots/runs.txt")"
    "$replay" --verify "$1" >"$shots/verify.txt" 2>"$shots/verify.log" ||
      fail "the kept run does not verify: $(cat "$shots/verify.txt")"
    grep -q "^verified: station 1, score 0, quit" "$shots/verify.txt" || fail "verify says: $(cat "$shots/verify.txt")"
    cd / && rm -rf "$work"
    ;;
  record-off)
    VEXMOOR_RECORD_RUNS=0
    export VEXMOOR_RECORD_RUNS
    game_start
    wait_menu
    play_and_quit
    kill -0 "$pid" 2>/dev/null || fail "the game ended"
    [ -e "$work/runs" ] && fail "a run was kept with VEXMOOR_RECORD_RUNS=0"
    # --runs names the folder it looked in, in full.
    listed=$(cd "$work" && "$game" --runs)
    [ "$listed" = "No runs kept in $(cd "$work" && pwd -P)/runs/ yet." ] || fail "--runs says: $listed"
    game_quit
    ;;
  watch)
    rm -rf "$shots"; mkdir -p "$shots"
    # The game lost to the aliens: 1253 updates, long enough to try every key before it ends.
    make_run lost_to_aliens
    "$replay" "$run" >"$shots/headless.digest" 2>"$shots/headless.log" || fail "headless replay of the run failed"
    work=$(mktemp -d)
    # Heard through OpenAL's wave-file backend.
    printf '[general]\ndrivers = wave\nsample-type = int16\nchannels = mono\nfrequency = 22050\n[wave]\nfile = %s\n' \
      "$shots/heard.wav" >"$shots/alsoft.conf"
    unset ALSOFT_DRIVERS
    ALSOFT_CONF="$shots/alsoft.conf"
    export ALSOFT_CONF
    watch_start "$run" "$work"
    sleep 3
    press space
    wait_title "(paused)$"
    shot paused
    for n in 1 2 3; do press period; done
    press space
    wait_title "station [0-9]*$"
    press 4
    wait_title "(x4)$"
    shot faster
    watch_end 120
    [ -s "$shots/watch.digest" ] || fail "the watcher wrote no digest"
    cmp -s "$shots/watch.digest" "$shots/headless.digest" ||
      fail "watched and headless differ: $(diff "$shots/watch.digest" "$shots/headless.digest" | head -n 5)"
    [ -z "$(ls -A "$work")" ] || fail "watching wrote into the working directory: $(ls -A "$work")"
    # Sound and music were played: a good part of the samples after the header are not silence.
    heard=$(od -An -v -tx1 -j 4096 "$shots/heard.wav" | tr -s ' ' '\n' | grep -c -v -e '^00$' -e '^$')
    [ "$heard" -gt 20000 ] || fail "the watcher played no sound ($heard non-zero bytes)"
    cd / && rm -rf "$work"
    ;;
  watch-quit)
    rm -rf "$shots"; mkdir -p "$shots"
    make_run
    work=$(mktemp -d)
    watch_start "$run" "$work"
    sleep 1
    press q
    watch_end 60
    [ -z "$(ls -A "$work")" ] || fail "watching wrote into the working directory"
    cd / && rm -rf "$work"
    ;;
  *)
    echo "FAIL: unknown HOW: $how"
    exit 1
    ;;
esac
echo "ok"

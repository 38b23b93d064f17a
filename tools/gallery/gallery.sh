#!/bin/sh
# Renders every screen of the game at each gallery window size through the replay runner and lays the
# pictures out as one contact sheet.
#   gallery.sh REPLAY SHEET-TOOL DATA-DIR OUT-PNG
# Each story in stories/ is an input script whose "#@shot <update> <name> <label>" lines name the pictures
# taken after that update, and whose "#@state <name>" line starts it on the saved state that stories/<name>
# leaves behind (played "#@runs <n>" times on a fresh state). A "#@shot-ended <after> <name> <label>" line
# takes its picture <after> updates after the update in which the game ends (the station completed or
# lost): how long a game lasts depends on the window's shape, which decides how much of the station the
# player sees, so a headless run of the story at each size finds that update first. The story's own "end"
# may lie well after it: the pictures' run stops at its last picture. Pictures and states go beside
# OUT-PNG, in gallery/.
#   gallery.sh --check REPLAY DATA-DIR WORK-DIR
# checks without rendering that every story whose picture waits for the game's end gets there at every size,
# early enough for the picture to fall within the story.
set -eu
check=0
if [ "${1:-}" = --check ] && [ $# -eq 4 ]; then
  check=1 replay=$2 sheet= data=$3 work=$4/gallery-check
elif [ $# -eq 4 ]; then
  replay=$1 sheet=$2 data=$3 out=$4 work=$(dirname "$4")/gallery
else
  echo "usage: gallery.sh REPLAY SHEET-TOOL DATA-DIR OUT-PNG" >&2
  echo "       gallery.sh --check REPLAY DATA-DIR WORK-DIR" >&2
  exit 2
fi
stories=$(cd "$(dirname "$0")/stories" && pwd)
sizes=${GALLERY_SIZES:-"640x480 1280x720 1920x1080 480x800"}
rm -rf "$work"
mkdir -p "$work/states"
list=$work/pictures.txt
: >"$list"
# The stories to play: all of them, or for the check those that wait for the end.
wanted() {
  if [ $check = 1 ]; then grep -q '^#@shot-ended ' "$1"; else grep -q '^#@shot' "$1"; fi
}

# The saved states the stories start from, each played once, headless.
for story in "$stories"/*.script; do
  wanted "$story" || continue
  state=$(sed -n 's/^#@state //p' "$story")
  [ -n "$state" ] || continue
  [ -d "$work/states/$state" ] && continue
  mkdir -p "$work/states/$state"
  runs=$(sed -n 's/^#@runs //p' "$stories/$state.script")
  i=0
  while [ $i -lt "${runs:-1}" ]; do
    "$replay" --data "$data" --dir "$work/states/$state" "$stories/$state.script" >/dev/null 2>&1 || {
      echo "gallery: the saved state $state could not be made" >&2; exit 1; }
    i=$((i + 1))
  done
done

for size in $sizes; do
  w=${size%x*} h=${size#*x}
  for story in "$stories"/*.script; do
    wanted "$story" || continue
    name=$(basename "$story" .script)
    run=$work/$name-$size
    mkdir -p "$run"
    state=$(sed -n 's/^#@state //p' "$story")
    [ -z "$state" ] || cp "$work/states/$state/.tarvekstate" "$run/"
    { echo "1 resize $w $h"; cat "$story"; } >"$run/whole.script"
    ended=0
    if grep -q '^#@shot-ended ' "$story"; then
      mkdir -p "$run/ending"
      [ -z "$state" ] || cp "$work/states/$state/.tarvekstate" "$run/ending/"
      "$replay" --data "$data" --dir "$run/ending" --trace "$run/whole.script" >/dev/null 2>"$run/trace.txt" || :
      ended=$(sed -n 's/^step \([0-9]*\) .* ended [1-9].*/\1/p' "$run/trace.txt" | head -n 1)
      [ -n "$ended" ] || { echo "gallery: the game of $name never ends at $size" >&2; exit 1; }
    fi
    set --
    last=0
    while read -r tag update shot label; do
      case "$tag" in
        "#@shot") ;;
        "#@shot-ended") update=$((ended + update)) ;;
        *) continue ;;
      esac
      [ "$update" -gt "$last" ] && last=$update
      set -- "$@" --png-at "$update" "$work/$shot-$size.png"
      printf '%s\t%s\t%s\n' "$size" "$label" "$work/$shot-$size.png" >>"$list"
    done <"$story"
    story_end=$(sed -n 's/^\([0-9]*\) end$/\1/p' "$story")
    [ "$last" -le "${story_end:-0}" ] || {
      echo "gallery: $name at $size ends at update $ended, too late for its picture at $last" >&2; exit 1; }
    if [ $check = 1 ]; then
      echo "gallery: $name at $size: the game ends at update $ended, the picture at $last"
      continue
    fi
    # Rendering is what costs: the run ends with its last picture.
    awk -v last="$last" '$1 !~ /^[0-9]+$/ || ($1 <= last && $2 != "end")' "$run/whole.script" >"$run/input.script"
    echo "$last end" >>"$run/input.script"
    "$replay" --data "$data" --dir "$run" "$@" "$run/input.script" >/dev/null 2>"$run/log.txt" || {
      echo "gallery: $name at $size failed:" >&2; cat "$run/log.txt" >&2; exit 1; }
  done
done

[ $check = 1 ] && { rm -rf "$work"; exit 0; }
"$sheet" "$list" "$data/fonts/shadow_editundo-hd.png" "$out"
echo "gallery: $out"

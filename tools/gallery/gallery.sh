#!/bin/sh
# Renders every screen of the game at each gallery window size through the replay runner and lays the
# pictures out as one contact sheet.
#   gallery.sh REPLAY SHEET-TOOL DATA-DIR OUT-PNG
# Each story in stories/ is an input script whose "#@shot <update> <name> <label>" lines name the pictures
# taken after that update, and whose "#@state <name>" line starts it on the saved state that stories/<name>
# leaves behind (played "#@runs <n>" times on a fresh state). Pictures and states go beside OUT-PNG, in
# gallery/.
set -eu
if [ $# -ne 4 ]; then
  echo "usage: gallery.sh REPLAY SHEET-TOOL DATA-DIR OUT-PNG" >&2
  exit 2
fi
replay=$1 sheet=$2 data=$3 out=$4
stories=$(cd "$(dirname "$0")/stories" && pwd)
work=$(dirname "$out")/gallery
sizes=${GALLERY_SIZES:-"640x480 1280x720 1920x1080 480x800"}
rm -rf "$work"
mkdir -p "$work/states"
list=$work/pictures.txt
: >"$list"

# The saved states the stories start from, each played once, headless.
for story in "$stories"/*.script; do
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
    grep -q '^#@shot ' "$story" || continue
    name=$(basename "$story" .script)
    run=$work/$name-$size
    mkdir -p "$run"
    state=$(sed -n 's/^#@state //p' "$story")
    [ -z "$state" ] || cp "$work/states/$state/.tarvekstate" "$run/"
    { echo "1 resize $w $h"; cat "$story"; } >"$run/input.script"
    set --
    while read -r tag update shot label; do
      [ "$tag" = "#@shot" ] || continue
      set -- "$@" --png-at "$update" "$work/$shot-$size.png"
      printf '%s\t%s\t%s\n' "$size" "$label" "$work/$shot-$size.png" >>"$list"
    done <"$story"
    "$replay" --data "$data" --dir "$run" "$@" "$run/input.script" >/dev/null 2>"$run/log.txt" || {
      echo "gallery: $name at $size failed:" >&2; cat "$run/log.txt" >&2; exit 1; }
  done
done

"$sheet" "$list" "$data/fonts/shadow_editundo-hd.png" "$out"
echo "gallery: $out"

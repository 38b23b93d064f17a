#!/bin/sh
# Packs the game's generated data for the page: one pack per picture set (pack-sd, pack-hd, pack-hd2: the
# pictures that come in three sizes), pack-tunes for the tunes of play (sfx/Ingame*.ogg, which the game
# plays only once a station is built, so the page fetches them after the menu shows) and pack-common for
# the rest (fonts' other pictures, sounds, the menu's tunes),
# each made by emscripten's file packager with its file table beside it (NAME.js.metadata), plus
# packs.json with every pack's size and SHA-256 so that the page can tell a damaged download.
# Usage: pack-data.sh DATA_DIR OUT_DIR
set -eu
data=$(cd "$1" && pwd) out=$2
packager=${FILE_PACKAGER:-/usr/share/emscripten/tools/file_packager.py}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/sd" ; : >"$work/hd" ; : >"$work/hd2" ; : >"$work/tunes" ; : >"$work/common"
(cd "$data" && find . -type f ! -name '.*' | sed 's|^\./||' | LC_ALL=C sort) >"$work/all"
while IFS= read -r f; do
  case "$f" in
    sfx/Ingame*.ogg) echo "$f" >>"$work/tunes" ;;
    *-hd2.png) echo "$f" >>"$work/hd2" ;;
    *-hd.png) echo "$f" >>"$work/hd" ;;
    *.png)
      if [ -f "$data/${f%.png}-hd.png" ]; then echo "$f" >>"$work/sd"; else echo "$f" >>"$work/common"; fi ;;
    *) echo "$f" >>"$work/common" ;;
  esac
done <"$work/all"
printf '{' >"$work/packs.json"
sep=""
for set in common sd hd hd2 tunes; do
  args=""
  while IFS= read -r f; do args="$args $data/$f@/data/$f"; done <"$work/$set"
  # shellcheck disable=SC2086
  (cd "$work" && python3 "$packager" "pack-$set.data" --preload $args --separate-metadata \
     --js-output="pack-$set.js" >"$work/log" 2>&1) || { cat "$work/log" >&2; exit 1; }
  size=$(wc -c <"$work/pack-$set.data")
  sum=$(sha256sum "$work/pack-$set.data" | cut -d' ' -f1)
  printf '%s"%s":{"size":%s,"sha256":"%s"}' "$sep" "$set" "$size" "$sum" >>"$work/packs.json"
  sep=","
  cp "$work/pack-$set.data" "$work/pack-$set.js.metadata" "$out/"
done
printf '}\n' >>"$work/packs.json"
cp "$work/packs.json" "$out/"

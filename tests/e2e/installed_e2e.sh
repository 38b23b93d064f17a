#!/bin/sh
# `make install` into a scratch root, then the installed game started through its vexmoor command
# (package_e2e.sh), the installed replay command verifying a run, the installed leaderboard server verifying
# a run the installed game sends it, and `make uninstall` of it all; the staged files are the ones the
# packages and the install rules ship.
# Usage: installed_e2e.sh CMAKE BUILD-DIR XWD_PIXEL
set -u
cmake="$1"; build="$2"; pick="$3"
stage=$(mktemp -d)
# cmake --install rewrites the build directory's install manifest, which `make uninstall` reads: the one
# of a real install made from this build directory is put back afterwards.
manifest="$build/install_manifest.txt"
if [ -f "$manifest" ]; then cp -p "$manifest" "$stage/manifest.keep"; fi
restore() {
  if [ -f "$stage/manifest.keep" ]; then cp -p "$stage/manifest.keep" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$stage"
}
trap restore EXIT
# An install made before the data moved to share/ left a data folder beside the program: the install
# replaces it with the link.
mkdir -p "$stage/usr/lib/vexmoor/data/fonts" && : >"$stage/usr/lib/vexmoor/data/fonts/old.png"
"$cmake" --install "$build" --prefix "$stage/usr" >"$stage/install.log" 2>&1 || { cat "$stage/install.log"; exit 1; }
for f in usr/bin/vexmoor usr/bin/vexmoor-replay usr/lib/vexmoor/vexmoor usr/lib/vexmoor/vexmoor-replay \
         usr/share/vexmoor/data/fonts/shadow_editundo.png \
         usr/share/applications/org.vexmoor.Vexmoor.desktop usr/share/metainfo/org.vexmoor.Vexmoor.metainfo.xml \
         usr/share/icons/hicolor/16x16/apps/org.vexmoor.Vexmoor.png \
         usr/share/icons/hicolor/256x256/apps/org.vexmoor.Vexmoor.png usr/share/man/man6/vexmoor.6 \
         usr/share/man/man1/vexmoor-replay.1 usr/share/doc/vexmoor/LICENSE \
         usr/bin/vexmoor-server usr/lib/vexmoor-server/vexmoor-server usr/share/man/man1/vexmoor-server.1 \
         usr/share/doc/vexmoor-server/server-api.md; do
  [ -s "$stage/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
# Under lib/ only the programs: the data, the same on every architecture, is in share/ and reached through
# links.
[ "$(readlink "$stage/usr/lib/vexmoor/data")" = ../../share/vexmoor/data ] ||
  { echo "FAIL: lib/vexmoor/data is not the link to share/vexmoor/data"; ls -l "$stage/usr/lib/vexmoor"; exit 1; }
[ "$(readlink "$stage/usr/bin/vexmoor-replay")" = ../lib/vexmoor/vexmoor-replay ] ||
  { echo "FAIL: bin/vexmoor-replay is not the link to the program"; exit 1; }
[ "$(readlink "$stage/usr/lib/vexmoor-server/data")" = ../../share/vexmoor/data ] ||
  { echo "FAIL: lib/vexmoor-server/data is not the link to share/vexmoor/data"; exit 1; }
[ "$(readlink "$stage/usr/bin/vexmoor-server")" = ../lib/vexmoor-server/vexmoor-server ] ||
  { echo "FAIL: bin/vexmoor-server is not the link to the program"; exit 1; }
others=$(cd "$stage/usr/lib" && find . -type f ! -path ./vexmoor/vexmoor ! -path ./vexmoor/vexmoor-replay \
         ! -path ./vexmoor-server/vexmoor-server)
[ -z "$others" ] || { echo "FAIL: more than the programs under lib/:"; echo "$others" | head; exit 1; }

# The installed replay command proves a run: a game played from a script and kept as a run file is verified,
# the data found beside the program through the link.
golden="$(dirname "$0")/../replay/golden/station1_complete.script"
"$stage/usr/bin/vexmoor-replay" --keep-runs "$stage/runs" "$golden" >"$stage/replay.log" 2>&1 ||
  { echo "FAIL: the installed vexmoor-replay could not play $golden"; cat "$stage/replay.log"; exit 1; }
run=$(ls "$stage"/runs/*.run | head -n 1)
(cd "$stage" && "$stage/usr/bin/vexmoor-replay" --verify "$run") >"$stage/verify.log" 2>&1 ||
  { echo "FAIL: the installed vexmoor-replay does not verify the run"; cat "$stage/verify.log"; exit 1; }
grep -q '^verified: station 1,' "$stage/verify.log" || { echo "FAIL: verify said:"; cat "$stage/verify.log"; exit 1; }

# The installed server, started through its command, finds the game's data through its link and verifies
# the run that the installed game sends it.
sh "$(dirname "$0")/installed_server_e2e.sh" "$stage/usr/bin/vexmoor-server" "$stage/usr/lib/vexmoor/vexmoor" "$run" ||
  exit 1

sh "$(dirname "$0")/package_e2e.sh" "$stage/usr/bin/vexmoor" "$pick" "$(pwd)/e2e-installed" \
  "$stage/usr/share/applications/org.vexmoor.Vexmoor.desktop" || exit 1

# `make uninstall` takes every file and link away again, and the game's own folders with them.
sh "$(dirname "$0")/../../scripts/uninstall.sh" "$manifest" >"$stage/uninstall.log" 2>&1 ||
  { echo "FAIL: uninstall failed"; cat "$stage/uninstall.log"; exit 1; }
left=$(cd "$stage/usr" && find . \( -type f -o -type l \) -o -type d \( -name vexmoor -o -name vexmoor-server \))
[ -z "$left" ] || { echo "FAIL: left after uninstall:"; echo "$left" | head; exit 1; }
echo ok

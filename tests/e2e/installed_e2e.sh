#!/bin/sh
# `make install` into a scratch root, then the installed game started through its vexmoor command
# (package_e2e.sh); the staged files are the ones the package and the install rules ship.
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
"$cmake" --install "$build" --prefix "$stage/usr" >"$stage/install.log" 2>&1 || { cat "$stage/install.log"; exit 1; }
for f in usr/bin/vexmoor usr/lib/vexmoor/vexmoor usr/lib/vexmoor/data/fonts/shadow_editundo.png \
         usr/share/applications/org.vexmoor.Vexmoor.desktop usr/share/metainfo/org.vexmoor.Vexmoor.metainfo.xml \
         usr/share/icons/hicolor/16x16/apps/org.vexmoor.Vexmoor.png \
         usr/share/icons/hicolor/256x256/apps/org.vexmoor.Vexmoor.png usr/share/man/man6/vexmoor.6; do
  [ -s "$stage/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
sh "$(dirname "$0")/package_e2e.sh" "$stage/usr/bin/vexmoor" "$pick" "$(pwd)/e2e-installed" \
  "$stage/usr/share/applications/org.vexmoor.Vexmoor.desktop"

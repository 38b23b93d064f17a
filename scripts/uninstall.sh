#!/bin/sh
# `make uninstall`: removes every file named in CMake's install manifest, then the directories of the
# game's own that are left empty. Shared directories (bin, share/applications, ...) are never removed.
# The manifest names the files without DESTDIR: give the same DESTDIR as to the install.
set -u
manifest=${1:?usage: uninstall.sh install_manifest.txt [DESTDIR]}
root=${2:-}
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest not found: nothing was installed from this build directory" >&2
  exit 1
fi
status=0
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  file=$root$file
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file" && echo "removed $file" || status=1
  fi
done <"$manifest"
# The game's own directories, deepest first: lib/vexmoor, share/vexmoor with the data folders below it,
# share/doc/vexmoor, and the server's lib/vexmoor-server and share/doc/vexmoor-server.
grep -E '/(lib|share|share/doc)/vexmoor(-server)?/' "$manifest" | while IFS= read -r file; do
  d=$(dirname -- "$root$file")
  while :; do
    case "$d" in
      */lib/vexmoor|*/lib/vexmoor/*|*/share/vexmoor|*/share/vexmoor/*|*/share/doc/vexmoor) rmdir -- "$d" 2>/dev/null || break ;;
      */lib/vexmoor-server|*/share/doc/vexmoor-server) rmdir -- "$d" 2>/dev/null || break ;;
      *) break ;;
    esac
    case "$d" in */lib/vexmoor|*/share/vexmoor|*/share/doc/vexmoor|*/lib/vexmoor-server|*/share/doc/vexmoor-server) break ;; esac
    d=$(dirname -- "$d")
  done
done
exit $status

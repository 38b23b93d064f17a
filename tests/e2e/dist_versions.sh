#!/bin/sh
# One version everywhere: debian/changelog (where the build takes it from), the program's --version, the
# newest release of the AppStream metainfo and the manual pages' headers.
# Usage: dist_versions.sh SOURCE-DIR GAME
set -u
src="$1"; game="$2"
want=$(sed -n '1s/^vexmoor (\([0-9][^)-]*\).*/\1/p' "$src/debian/changelog")
[ -n "$want" ] || { echo "FAIL: no version in debian/changelog"; exit 1; }
got=$(env -u DISPLAY "$game" --version)
[ "$got" = "vexmoor $want" ] || { echo "FAIL: --version says '$got', the changelog $want"; exit 1; }
meta=$(grep -o '<release version="[^"]*"' "$src/dist/org.vexmoor.Vexmoor.metainfo.xml" | head -n 1 | cut -d'"' -f2)
[ "$meta" = "$want" ] || { echo "FAIL: metainfo's newest release is '$meta', the changelog $want"; exit 1; }
grep -q "^\.TH VEXMOOR 6 .*\"vexmoor $want\"" "$src/dist/vexmoor.6" ||
  { echo "FAIL: the manual page's header does not say vexmoor $want"; exit 1; }
grep -q "^\.TH VEXMOOR-REPLAY 1 .*\"vexmoor $want\"" "$src/dist/vexmoor-replay.1" ||
  { echo "FAIL: vexmoor-replay's manual page's header does not say vexmoor $want"; exit 1; }
grep -q "^\.TH VEXMOOR-SERVER 1 .*\"vexmoor $want\"" "$src/dist/vexmoor-server.1" ||
  { echo "FAIL: vexmoor-server's manual page's header does not say vexmoor $want"; exit 1; }
echo ok

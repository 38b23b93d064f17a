#!/bin/sh
# CI: builds the Debian package from a clean copy of the tree (the test suite has already run, so without
# its tests), checks it with lintian and the desktop-entry and AppStream validators, installs it on this
# machine, starts the installed game under a virtual display (tests/e2e/package_e2e.sh) and verifies a run
# with the installed vexmoor-replay.
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
./scripts/deps.sh --ci-package
start=$(date +%s)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only the files of the repository: no build directories.
mkdir "$work/vexmoor"
git ls-files -z --cached --others --exclude-standard | (cd "$src" && xargs -0 cp --parents -t "$work/vexmoor")
(cd "$work/vexmoor" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b)
deb=$(ls "$work"/vexmoor_*.deb)
built=$(date +%s)

# Lintian, pedantic tags included, finds nothing above information (a data file under /usr/lib was such a
# tag); then the validators on the installed files.
lintian --pedantic --fail-on error,warning,pedantic "$deb" "$work"/vexmoor_*.changes
desktop-file-validate "$work/vexmoor/debian/vexmoor/usr/share/applications/org.vexmoor.Vexmoor.desktop"
appstreamcli validate --no-net "$work/vexmoor/debian/vexmoor/usr/share/metainfo/org.vexmoor.Vexmoor.metainfo.xml"

# Installed the way a player installs it, then started through its own command.
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
sh "$src/tests/e2e/package_e2e.sh" /usr/games/vexmoor "$src/build/xwd_pixel" "$work/shots" \
  /usr/share/applications/org.vexmoor.Vexmoor.desktop
# The installed replay command proves a run: one kept from a golden game is verified.
/usr/games/vexmoor-replay --keep-runs "$work/runs" "$src/tests/replay/golden/station1_complete.script" >/dev/null
/usr/games/vexmoor-replay --verify "$(ls "$work"/runs/*.run | head -n 1)" | grep '^verified: '
apt-get remove -y -qq vexmoor >/dev/null
echo "packaging: built in $((built - start)) s, checked and played in $(($(date +%s) - built)) s"

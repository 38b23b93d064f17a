#!/bin/sh
# CI: builds the Debian packages from a clean copy of the tree (the test suite has already run, so without
# its tests), checks them with lintian, the desktop-entry and AppStream validators and systemd-analyze,
# installs them on this machine, starts the installed game under a virtual display
# (tests/e2e/package_e2e.sh), verifies a run with the installed vexmoor-replay, and has the installed
# vexmoor-server verify and rank a run that the installed game sends it.
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
./scripts/deps.sh --ci-package
start=$(date +%s)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Only the files of the repository: no build directories.
mkdir "$work/vexmoor"
git ls-files -z --cached --others --exclude-standard | (cd "$src" && xargs -0 cp --parents -t "$work/vexmoor")
(cd "$work/vexmoor" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b)
game=$(ls "$work"/vexmoor_*.deb)
data=$(ls "$work"/vexmoor-data_*.deb)
server=$(ls "$work"/vexmoor-server_*.deb)
built=$(date +%s)

# Lintian, pedantic tags included, finds nothing above information in any of the packages (a data file
# under /usr/lib was such a tag); then the validators on the installed files.
lintian --pedantic --fail-on error,warning,pedantic "$game" "$data" "$server" "$work"/vexmoor_*.changes
desktop-file-validate "$work/vexmoor/debian/vexmoor/usr/share/applications/org.vexmoor.Vexmoor.desktop"
appstreamcli validate --no-net "$work/vexmoor/debian/vexmoor/usr/share/metainfo/org.vexmoor.Vexmoor.metainfo.xml"

# The server's package: the program with its link to the data, its command, manual page and API document
# (compressed, as documents of its size are), the service and its settings.
dpkg-deb -c "$server" | awk '{ print $6 $7 $8 }' >"$work/server.files"
for f in ./usr/lib/vexmoor-server/vexmoor-server './usr/lib/vexmoor-server/data->../../share/vexmoor/data' \
         './usr/bin/vexmoor-server->../lib/vexmoor-server/vexmoor-server' ./usr/share/man/man1/vexmoor-server.1.gz \
         ./usr/share/doc/vexmoor-server/server-api.md.gz ./lib/systemd/system/vexmoor-server.service \
         ./etc/default/vexmoor-server; do
  grep -qxF -- "$f" "$work/server.files" || { cat "$work/server.files"; fail "vexmoor-server does not ship $f"; }
done
dpkg-deb -c "$game" | grep -q 'vexmoor-server' && fail "the game's package ships a part of the server"
dpkg-deb -c "$game" | grep -q 'usr/share/vexmoor/data' && fail "the game's package ships the data"

# Installed the way a player installs it, then started through its own command.
apt-get install -y -qq --no-install-recommends "$game" "$data" "$server" >/dev/null
sh "$src/tests/e2e/package_e2e.sh" /usr/games/vexmoor "$src/build/xwd_pixel" "$work/shots" \
  /usr/share/applications/org.vexmoor.Vexmoor.desktop
# The installed replay command proves a run: one kept from a golden game is verified.
/usr/games/vexmoor-replay --keep-runs "$work/runs" "$src/tests/replay/golden/station1_complete.script" >/dev/null
run=$(ls "$work"/runs/*.run | head -n 1)
/usr/games/vexmoor-replay --verify "$run" | grep '^verified: '
# The installed server verifies and ranks the run that the installed game sends it. The service itself is
# checked by systemd-analyze, not run: CI does not depend on systemd running here.
sh "$src/tests/e2e/installed_server_e2e.sh" /usr/bin/vexmoor-server /usr/lib/vexmoor/vexmoor "$run"
# Installing the package leaves the service disabled, to be enabled once configured.
[ ! -e /etc/systemd/system/multi-user.target.wants/vexmoor-server.service ] || fail "installing enabled the service"
if command -v systemd-analyze >/dev/null 2>&1; then
  systemd-analyze verify --man="$(command -v man >/dev/null 2>&1 && echo yes || echo no)" \
    /lib/systemd/system/vexmoor-server.service
fi
apt-get remove -y -qq vexmoor vexmoor-server vexmoor-data >/dev/null
echo "packaging: built in $((built - start)) s, checked and played in $(($(date +%s) - built)) s"

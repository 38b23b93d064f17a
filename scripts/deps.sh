#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
# As root or with sudo it runs apt-get; otherwise it prints the one command to run.
set -e
PKGS="build-essential cmake pkg-config libglfw3-dev libgl-dev libgles-dev libgl1-mesa-dri libopenal-dev libopenal1 \
libstb-dev libvorbis-dev zlib1g-dev googletest libgtest-dev libbenchmark-dev xvfb x11-utils x11-apps xdotool openbox \
clang libclang-rt-14-dev clang-format libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev \
postgresql nodejs chromium"
[ "$1" = "--run-only" ] && PKGS="build-essential cmake pkg-config libglfw3-dev libgl-dev libgles-dev libgl1-mesa-dri \
libopenal-dev libopenal1 libstb-dev libvorbis-dev zlib1g-dev googletest libgtest-dev libbenchmark-dev libcpp-httplib-dev \
nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev"
# The browser build and its tests in headless Chromium.
[ "$1" = "--web" ] && PKGS="build-essential cmake pkg-config libglfw3-dev libgl-dev libopenal-dev libstb-dev \
libvorbis-dev zlib1g-dev emscripten nodejs chromium python3"
# CI's packaging step (scripts/ci-package.sh): building the Debian package and checking it.
[ "$1" = "--ci-package" ] && PKGS="dpkg-dev debhelper lintian desktop-file-utils appstream"

missing=""
for p in $PKGS; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

cmd="apt-get install -y --no-install-recommends$missing"
if [ "$(id -u)" = 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO="sudo"
else
  echo "Missing packages:$missing" >&2
  echo "Install them with:  sudo apt-get update && sudo $cmd" >&2
  exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y --no-install-recommends $missing || { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends $missing; }

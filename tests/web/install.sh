#!/bin/sh
# Installs the page test's npm packages (pinned by package-lock.json) into DEST/node_modules, once per lock.
# Usage: install.sh DEST
set -eu
src=$(cd "$(dirname "$0")" && pwd) dest=$1
mkdir -p "$dest"
if [ -f "$dest/node_modules/.package-lock.json" ] && cmp -s "$src/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
cp "$src/package.json" "$src/package-lock.json" "$dest/"
cd "$dest" && npm ci --no-audit --no-fund --ignore-scripts

#!/bin/sh
# Formats the C and C++ sources with the checked-in .clang-format, or with --check only lists the files
# that differ from it and fails (CI runs it that way). Our own code only: third_party/ keeps its upstream
# layout.
set -eu
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || { echo "clang-format is missing (scripts/deps.sh installs it)" >&2; exit 2; }
files=$(git ls-files '*.c' '*.cpp' '*.h' | grep -v '^third_party/')
if [ "${1:-}" = "--check" ]; then
  bad=""
  for f in $files; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
  done
  if [ -n "$bad" ]; then
    echo "not formatted (run 'make format'):" >&2
    for f in $bad; do echo "  $f" >&2; done
    exit 1
  fi
  echo "formatting: every source file matches .clang-format"
else
  # shellcheck disable=SC2086
  clang-format -i $files
fi

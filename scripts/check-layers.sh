#!/bin/sh
# Checks the one-way layering of src/ and tools/: no file includes a layer above its own, platform headers
# (GLFW, OpenAL) only in the desktop folders, tools/ holds programs only, and the game calls no C library
# trigonometry.
# Usage: scripts/check-layers.sh [SOURCE_DIR]    (exit 0: clean; 1: every offending line printed)
#
# Layers, lowest first (a file may include its own layer and those below it):
#   0 core   1 host   2 input graphics audio net   3 app   4 game   5 runs
# Programs (src/main.cpp, tools/, bench/, tests/) may include anything. Layer 2's folders are siblings:
# none of them includes another. The concrete hosts (src/host/<name>/: glfw, headless, ...) make the
# devices they run the game with, so they stand beside layer 2 and may include it (never app or above).
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

rank() {
    case $1 in
        core) echo 0 ;;
        host) echo 1 ;;
        input | graphics | audio | net) echo 2 ;;
        app) echo 3 ;;
        game) echo 4 ;;
        runs) echo 5 ;;
        *) echo 9 ;;
    esac
}

bad=$(mktemp)
trap 'rm -f "$bad"' EXIT

# Our own includes: "folder/..." named from src/. check FILES_DIR OWN_FOLDER OWN_RANK MAY_INCLUDE_LAYER_2
check() {
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' "$1" --include='*.cpp' --include='*.h' |
        while IFS= read -r line; do
            file=${line%%:*}
            # The portable host's pass leaves the concrete hosts' folders to their own pass.
            [ "$2" = host ] && [ "$4" = no ] && [ "$(dirname "$file")" != src/host ] && continue
            target=$(printf '%s\n' "$line" | sed -E 's/.*#[[:space:]]*include[[:space:]]+"([a-z]+)\/.*/\1/')
            theirs=$(rank "$target")
            if [ "$theirs" -gt "$3" ] ||
                { [ "$3" -eq 2 ] && [ "$theirs" -eq 2 ] && [ "$target" != "$2" ] && [ "$4" = no ]; }; then
                echo "upward include ($2 -> $target): $line" >>"$bad"
            fi
        done
}
for dir in core host input graphics audio net app game runs; do
    check "src/$dir" "$dir" "$(rank "$dir")" no
done
for dir in src/host/*/; do
    [ -d "$dir" ] && check "${dir%/}" host 2 yes
done

# The platform's headers belong to the desktop's own folders; everything else builds without them.
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+<(GLFW|AL)/' src --include='*.cpp' --include='*.h' |
    grep -vE '^src/(host/glfw|audio/openal|graphics/gl11|runs/desktop)/|^src/main\.cpp:' |
    sed 's/^/platform header outside the desktop folders: /' >>"$bad"

# tools/ holds programs: every source there belongs to a program, so nothing under src/ includes it.
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(\.\./)*(tools/|replay/|station/|content/)' src \
    --include='*.cpp' --include='*.h' | sed 's/^/include of a program source: /' >>"$bad"

# The game's rules and draw list take their sines, cosines and arctangents from core/Trig.h, which gives the
# same bits in every build; the C library's would let a run played in the browser fail natively.
grep -rnE '(std::|[^a-zA-Z_.>])(sinf?|cosf?|tanf?|atan2f?|asinf?|acosf?|atanf?|expf?|logf?|powf?)\(' \
    src/game src/runs/Digest.cpp --include='*.cpp' --include='*.h' | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' |
    sed 's/^/the C library'"'"'s transcendental functions in the game (use core\/Trig.h): /' >>"$bad"

if [ -s "$bad" ]; then
    cat "$bad"
    exit 1
fi
echo "layers: clean"

#!/bin/sh
# The headless verifier: linked without GLFW, OpenGL or OpenAL, it replays every golden game to its golden
# digest with no display and no sound device, both in full and in the verifier's sizes-only mode.
# Usage: headless_verify.sh VEXMOOR_VERIFY GOLDEN_DIR DATA_DIR
set -u
verify=$1 golden=$2 data=$3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# No platform library is linked, directly or through another library, and none is called.
libs=$(ldd "$verify") || fail "ldd failed on $verify"
echo "$libs" | grep -Ei 'libglfw|libGL|libGLX|libEGL|libopenal|libasound|libX11' && fail "platform library linked"
nm -u "$verify" | grep -E ' (glfw[A-Z]|gl[A-Z]|al[A-Z]|alc[A-Z])' && fail "platform entry point called"

t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
for script in "$golden"/*.script; do
    name=$(basename "$script" .script)
    at=$(sed -n 's/^checkpoint \([0-9]*\)$/--at \1/p' "$golden/$name.digest")
    for mode in full --sizes-only; do
        flag=$mode
        [ "$mode" = full ] && flag=
        # shellcheck disable=SC2086
        env -u DISPLAY -u WAYLAND_DISPLAY -u ALSOFT_DRIVERS "$verify" --data "$data" $flag $at "$script" \
            >"$t/$name.digest" 2>"$t/$name.err" || fail "$name ($mode) exited $?: $(tail -3 "$t/$name.err")"
        cmp -s "$t/$name.digest" "$golden/$name.digest" ||
            fail "$name ($mode): digest differs: $(diff "$golden/$name.digest" "$t/$name.digest" | head -8)"
        echo "$name ($mode): golden digest"
    done
done

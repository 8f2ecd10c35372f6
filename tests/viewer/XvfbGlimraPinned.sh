#!/bin/sh
# The viewer as a user meets it, on a virtual X server of its own with a
# window manager: Glimra shows an older file, the user pins its window by
# the View menu's keys, and a second Glimra of the same user hands its file
# to that window and ends; the window then shows the second file and closes
# by Alt+F4. Screen pictures and logs stay in the output folder.
# Usage: XvfbGlimraPinned.sh GLIMRA FIRST.tvx SECOND.tvx OUTPUT-FOLDER
set -u
if [ "${1:-}" != "--inside" ]; then
    glimra=$1 first=$2 second=$3 out=$4
    rm -rf "$out" && mkdir -p "$out/runtime" "$out/home" && chmod 700 "$out/runtime"
    cp "$first" "$out/first.olv" && cp "$second" "$out/second.olv"
    exec env HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_RUNTIME_DIR="$out/runtime" \
        xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$glimra" "$out"
fi
glimra=$2 out=$3
# ctest runs the suite offscreen; this test is about the X server's windows.
export QT_QPA_PLATFORM=xcb
# The keyboard library of the X platform reads a string past its end under
# the sanitizers' strict string checks; that is not ours.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
# The screen through the imaging library of the system's Python (python3-pil).
shot() {
    /usr/bin/python3 -c 'import sys; from PIL import ImageGrab; ImageGrab.grab(xdisplay="").save(sys.argv[1])' \
        "$out/$1.png" >/dev/null 2>&1 || true
}
# A failed run leaves no viewer behind.
fail() {
    echo "XvfbGlimraPinned: $*" >&2
    shot failure
    [ -n "${first:-}" ] && kill "$first" 2>/dev/null
    exit 1
}
openbox >"$out/openbox.log" 2>&1 &
wm=$!
sleep 1
"$glimra" "$out/first.olv" >"$out/first.log" 2>&1 &
first=$!
wid=""
# A loaded machine may take a while to show the first window.
for i in $(seq 1 300); do
    wid=$(xdotool search --name "first.olv" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "the first viewer shows no window"
sleep 1
shot window
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool key --window "$wid" alt+v
sleep 0.5
xdotool key w
sleep 0.5
timeout 20 "$glimra" "$out/second.olv" >"$out/second.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second Glimra ended with $status"
found=""
for i in $(seq 1 50); do
    found=$(xdotool search --name "second.olv" 2>/dev/null | head -1)
    [ -n "$found" ] && break
    sleep 0.1
done
[ "$found" = "$wid" ] || fail "the pinned window does not show the second file"
kill -0 "$first" 2>/dev/null || fail "the first viewer ended"
shot joined
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool key --window "$wid" alt+F4
for i in $(seq 1 50); do
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$first" 2>/dev/null && fail "the viewer did not close"
wait "$first"
status=$?
kill "$wm" 2>/dev/null
[ "$status" -eq 0 ] || fail "the first viewer ended with $status"
[ ! -e "$out/runtime/tivane-glimra.socket" ] || fail "the socket stayed behind"
echo "XvfbGlimraPinned: passed"

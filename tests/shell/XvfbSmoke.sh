#!/usr/bin/env bash
# The real program under a virtual X server, worked through its keys as a
# person would: a sample copied into a scratch home is opened, the page
# zoomed to 200 % (Alt V Z 5), full screen switched on and off (F11 twice),
# the document saved (Ctrl+S, one quick tap) and the program ended (Alt F X).
# It passes when the program exits with 0, the saved document holds the page
# at 200 % with its elements as they were, and the profile's "EditingFile"
# section names the document.
#
#   XvfbSmoke.sh <Tivanex> <tivane-dump> <sample document> <work folder>
#
# The work folder is emptied first and keeps the logs, dumps and pictures of
# the run. Every wait is bounded; a failure names its step, and the program
# is ended by its process id. With TIVANE_SMOKE_WM naming a window manager
# (openbox, say), the display runs it, as a desktop would.
set -uo pipefail

TEST=XvfbSmoke
# shellcheck source=XvfbCommon.sh
. "$(dirname "${BASH_SOURCE[0]}")/XvfbCommon.sh" || exit 1

if [ "${1:-}" != "--inner" ]; then
    prepare smoke.tvx smoke "$@"
    cp -- "$DOC" "$WORK/before.tvx"
    run_display 10 "$INI"
fi

# ---- inside the virtual display
enter_display "$@"
INI=$6
LOGS="$WORK/logs/tivanex.err"

WM_PID=""
finish()
{
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        shot "failure-screen"
        kill -TERM "$PID" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$PID" 2>/dev/null || break
            sleep 0.5
        done
        kill -KILL "$PID" 2>/dev/null
        echo "XvfbSmoke: the program (pid $PID) was ended" >&2
    fi
    [ -n "$WM_PID" ] && kill -TERM "$WM_PID" 2>/dev/null
}
trap finish EXIT

# WIN, the program's visible window that names the document.
window()
{
    WIN=$(find_window 'smoke')
    [ -n "$WIN" ] || { alive; fail "no visible window of the program names the document within $WAIT s"; }
}

# Focus to the window and the keys after it.
keys()
{
    window
    keys_to "$WIN" "$@"
}

if [ -n "${TIVANE_SMOKE_WM:-}" ]; then
    step "window manager"
    command -v "$TIVANE_SMOKE_WM" >/dev/null || fail "no window manager $TIVANE_SMOKE_WM"
    "$TIVANE_SMOKE_WM" >"$WORK/logs/wm.out" 2>&1 &
    WM_PID=$!
    # A window manager that runs tells the root window its desktops.
    wm_runs() { xdotool get_num_desktops >/dev/null 2>&1; }
    for _ in $(seq $((WAIT * 2))); do
        wm_runs && break
        sleep 0.5
    done
    wm_runs || fail "$TIVANE_SMOKE_WM did not start within $WAIT s (see $WORK/logs/wm.out)"
fi

step "start"
start_program tivanex

step "wait for the window"
settled_window 'smoke' "no visible window of the program names the document within $WAIT s"
echo "XvfbSmoke: window $WIN: $(xdotool getwindowname "$WIN" 2>/dev/null)" >&2
shot "started"

step "click into the window"
window_size
click_window || fail "cannot click into the window"
sleep 1
alive

step "zoom to 200 % (Alt V Z 5)"
keys alt+v z 5
alive
shot "zoomed"

step "full screen on (F11)"
keys F11
alive
shot "full-screen"

step "full screen off (F11)"
keys F11
alive

step "save (Ctrl+S)"
before=$(stat -c %Y.%s "$DOC")
written() { [ "$(stat -c %Y.%s "$DOC")" != "$before" ]; }
# A quick tap: Ctrl and S go down and up back to back, as a fast hand (or an
# input method passing keys on) delivers them.
window
timeout "$WAIT" xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 || fail "cannot give window $WIN the focus"
timeout "$WAIT" xdotool keydown --delay 0 ctrl keydown --delay 0 s keyup --delay 0 s keyup --delay 0 ctrl ||
    fail "xdotool could not tap Ctrl+S"
for _ in $(seq $((WAIT * 2))); do
    written && break
    sleep 0.5
done
written || { alive; fail "the document was not written within $WAIT s of Ctrl+S"; }
alive

step "exit (Alt F X)"
keys alt+f x
wait_for_exit "Alt F X"

step "dump after"
timeout "$WAIT" "$DUMP" "$DOC" >"$WORK/dump-after.txt" 2>"$WORK/logs/dump-after.err" ||
    fail "the dump tool could not read the saved document (see $WORK/logs/dump-after.err)"

step "the saved page is at 200 %"
current=$(awk '/^document /{print $5}' "$WORK/dump-after.txt")
grep -q "^page $current .* basis 0 zoom 200 elements " "$WORK/dump-after.txt" ||
    failed "page $current is not at 200 %: $(grep "^page $current " "$WORK/dump-after.txt")"

step "the elements are unchanged"
diff <(mask "$WORK/dump-before.txt") <(mask "$WORK/dump-after.txt") >"$WORK/dump.diff" ||
    failed "the saved document differs from the sample beyond the zoom (see $WORK/dump.diff)"

step "EditingFile names the document"
python3 - "$INI" "$DOC" <<'EOF' || failed "the profile's \"EditingFile\" section does not name $DOC ($INI)"
import sys
ini, doc = sys.argv[1], sys.argv[2]
section, found = None, False
for line in open(ini, encoding="utf-8").read().splitlines():
    if line.startswith("[") and line.endswith("]"):
        section = line[1:-1]
    elif section == "EditingFile" and "=" in line:
        value = line.split("=", 1)[1].strip()
        if len(value) >= 2 and value[0] == value[-1] == '"':
            value = value[1:-1]
        found = found or value == doc
sys.exit(0 if found else 1)
EOF
[ $FAILED -eq 0 ] || exit 1

echo "XvfbSmoke: passed (logs in $WORK)" >&2
exit 0

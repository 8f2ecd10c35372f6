#!/usr/bin/env bash
# Full screen with the real program under a virtual X server and a window
# manager (openbox), worked by real key taps: a sample copied into a scratch
# home is opened and F11 pressed. The document's window must keep the
# keyboard (the hidden menu strip along the screen's top edge must not take
# it), the "全画面" bar must lie wholly on the screen, and a second F11, with
# no click in between, must end full screen. The program is ended with
# Alt F X.
#
#   XvfbFullScreen.sh <Tivanex> <tivane-dump> <sample document> <work folder>
#
# The work folder is emptied first and keeps the logs and pictures of the
# run. Every wait is bounded; a failure names its step, and the program and
# the window manager are ended by their process ids.
set -uo pipefail

TEST=XvfbFullScreen
# shellcheck source=XvfbCommon.sh
. "$(dirname "${BASH_SOURCE[0]}")/XvfbCommon.sh" || exit 1

if [ "${1:-}" != "--inner" ]; then
    command -v openbox >/dev/null || fail "openbox is missing (scripts/install-deps.sh installs it)"
    prepare fullscreen.tvx fullscreen "$@"
    run_display 8
fi

# ---- inside the virtual display
enter_display "$@"
WM=""

finish()
{
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        shot "failure-screen"
        kill -KILL "$PID" 2>/dev/null
        wait "$PID" 2>/dev/null
        echo "$TEST: the program (pid $PID) was ended" >&2
    fi
    if [ -n "$WM" ] && kill -0 "$WM" 2>/dev/null; then
        kill -TERM "$WM" 2>/dev/null
        wait "$WM" 2>/dev/null
    fi
}
trap finish EXIT

# The name of the window that has the keyboard.
focused_name()
{
    local win
    win=$(timeout "$WAIT" xdotool getwindowfocus 2>/dev/null) || return 1
    timeout "$WAIT" xdotool getwindowname "$win" 2>/dev/null
}

# W H of the document's window.
document_size()
{
    local win geometry
    win=$(find_window 'fullscreen')
    [ -n "$win" ] || return 1
    geometry=$(timeout "$WAIT" xdotool getwindowgeometry --shell "$win") || return 1
    echo "$(sed -n 's/^WIDTH=//p' <<<"$geometry") $(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
}

# Waits until the document's window covers the screen (yes) or not (no).
wait_full_screen()
{
    local size
    for _ in $(seq $((WAIT * 2))); do
        size=$(document_size)
        if [ "$1" = yes ] && [ "$size" = "1280 1024" ]; then return 0; fi
        if [ "$1" = no ] && [ -n "$size" ] && [ "$size" != "1280 1024" ]; then return 0; fi
        sleep 0.5
    done
    echo "$TEST: the document's window is $size" >&2
    return 1
}

step "window manager"
openbox >"$WORK/logs/openbox.out" 2>&1 &
WM=$!
sleep 1
kill -0 "$WM" 2>/dev/null || fail "openbox did not start (see $WORK/logs/openbox.out)"

step "start"
start_program tivanex

step "wait for the window"
settled_window 'fullscreen' "no visible window of the program names the document within $WAIT s"
window_size
click_window || fail "cannot click into the window"
sleep 1
alive
shot "started"

step "full screen on (F11)"
keys_to "$WIN" F11
wait_full_screen yes || fail "F11 did not make the document's window cover the screen"
sleep 1
alive
shot "full-screen"

step "the document's window keeps the keyboard"
focused=$(focused_name)
case "$focused" in
*fullscreen*) ;;
*) failed "the keyboard went to \"$focused\", not to the document's window" ;;
esac

step "the full-screen bar lies on the screen"
bar=""
for win in $(timeout "$WAIT" xdotool search --onlyvisible --pid "$PID" --name '全画面' 2>/dev/null); do
    [ "$(timeout "$WAIT" xdotool getwindowname "$win" 2>/dev/null)" = "全画面" ] && bar=$win
done
if [ -z "$bar" ]; then
    failed "no visible window titled 全画面"
else
    geometry=$(timeout "$WAIT" xdotool getwindowgeometry --shell "$bar")
    x=$(sed -n 's/^X=//p' <<<"$geometry")
    y=$(sed -n 's/^Y=//p' <<<"$geometry")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt 1280 ] || [ $((y + h)) -gt 1024 ]; then
        failed "the bar lies at $x,$y ${w}x$h, past the screen's edge"
    fi
fi

step "full screen off (F11, no click before it)"
timeout "$WAIT" xdotool key --clearmodifiers F11 || fail "xdotool could not send F11"
wait_full_screen no || failed "the second F11 did not end full screen"
alive
shot "normal-again"

step "exit (Alt F X)"
keys_to "$(find_window 'fullscreen')" alt+f x
wait_for_exit "Alt F X"

exit $FAILED

# What the tests that work the real program under a virtual X server share,
# sourced by them with TEST set to the test's name. A test runs twice: first
# outside the display, where prepare makes the scratch home and the profile
# and run_display starts the script again (with "--inner") under xvfb-run;
# then inside it, after enter_display, driving the program by its keys.
# Every wait is bounded by WAIT; a failure names its step.
# shellcheck shell=bash

STEP="arguments"
fail()
{
    echo "$TEST: FAILED at step \"$STEP\": $*" >&2
    exit 1
}
step()
{
    STEP=$1
    echo "$TEST: $STEP" >&2
}

# The checks of the result each report their own failure, so one run tells
# everything that is wrong.
FAILED=0
failed()
{
    echo "$TEST: FAILED at step \"$STEP\": $*" >&2
    FAILED=1
}

# Seconds any one wait may take.
WAIT=${TIVANE_SMOKE_WAIT:-30}

# ---- outside the virtual display

# prepare <document name> <author> <Tivanex> <tivane-dump> <sample> <work folder>
# The sample copied into a scratch home as DOC and dumped, exported once by a
# run that shows no window (which must leave no profile behind), and the
# profile (INI) made where the program keeps it, naming an author, so that
# no first-run question waits at start-up.
prepare()
{
    local name=$1 author=$2
    shift 2
    [ $# -eq 4 ] || fail "usage: $TEST.sh <Tivanex> <tivane-dump> <sample document> <work folder>"
    PROGRAM=$1 DUMP=$2 SAMPLE=$3 WORK=$4
    step "tools"
    for tool in xvfb-run xdotool xauth python3 timeout; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
    done
    [ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
    [ -x "$DUMP" ] || fail "no dump tool at $DUMP"
    [ -f "$SAMPLE" ] || fail "no sample at $SAMPLE"

    step "scratch home"
    case "$WORK" in
    /*/*) ;;
    *) fail "the work folder must be an absolute path below /: $WORK" ;;
    esac
    rm -rf -- "$WORK"
    mkdir -p "$WORK/logs" "$WORK/home" || fail "cannot make $WORK"
    export HOME="$WORK/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$HOME/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    DOC="$HOME/$name"
    cp -- "$SAMPLE" "$DOC" || fail "cannot copy $SAMPLE"

    step "dump before"
    timeout "$WAIT" "$DUMP" "$DOC" >"$WORK/dump-before.txt" 2>"$WORK/logs/dump-before.err" ||
        fail "the dump tool could not read the sample (see $WORK/logs/dump-before.err)"

    step "profile"
    (cd "$WORK" && QT_QPA_PLATFORM=offscreen timeout "$WAIT" "$PROGRAM" /e "$DOC" "$WORK/export.png" 0) \
        >"$WORK/logs/export.out" 2>&1 || fail "the export run failed (see $WORK/logs/export.out)"
    # Export mode writes no settings: the home has no profile after it.
    local -a inis
    mapfile -t inis < <(find "$XDG_CONFIG_HOME" -name '*.ini')
    [ ${#inis[@]} -eq 0 ] || fail "the export run wrote a profile: ${inis[*]}"
    # The profile where the program keeps it, holding only the author.
    INI="$XDG_CONFIG_HOME/Selvark/Tivane.ini"
    mkdir -p "$(dirname "$INI")" && : >"$INI" || fail "cannot make $INI"
    python3 - "$INI" "$author" <<'EOF' || fail "cannot name the author in $INI"
import sys
path, author = sys.argv[1], sys.argv[2]
lines = open(path, encoding="utf-8").read().splitlines()
out, section, done = [], None, False
for line in lines:
    if line.startswith("[") and line.endswith("]"):
        if section == "SystemInformation" and not done:
            out.append("Author=" + author)
            done = True
        section = line[1:-1]
    elif section == "SystemInformation" and line.startswith("Author="):
        continue
    out.append(line)
if not done:
    if section != "SystemInformation":
        out.append("[SystemInformation]")
    out.append("Author=" + author)
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
EOF
}

# run_display <waits> [argument...]
# The script again inside a virtual display, with the program, the dump
# tool, the document, the work folder and the arguments given; the whole run
# is bounded too, by so many waits, in case the server itself hangs. Exits
# with the inner run's status.
run_display()
{
    local limit=$((WAIT * $1))
    shift
    step "virtual display"
    timeout --kill-after=10 $limit \
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --inner "$PROGRAM" "$DUMP" "$DOC" "$WORK" "$@" \
        >"$WORK/logs/inner.out" 2>&1
    local status=$?
    cat "$WORK/logs/inner.out" >&2
    [ $status -eq 124 ] && fail "the run under xvfb-run took longer than $limit s (logs in $WORK/logs)"
    exit $status
}

# ---- inside the virtual display

# enter_display --inner <Tivanex> <tivane-dump> <document> <work folder>
# LOGS names where the program's messages go, for the failures that point
# there.
enter_display()
{
    PROGRAM=$2 DUMP=$3 DOC=$4 WORK=$5
    LOGS="$WORK/logs"
    export QT_QPA_PLATFORM=xcb
    PID=""
    # Ended from outside (the run's time limit): the exit still ends the program.
    trap 'echo "$TEST: ended from outside at step \"$STEP\"" >&2; exit 1' TERM INT HUP
    cd "$WORK" || fail "no work folder"
    # The X keyboard library hands strndup lengths past its strings' ends,
    # which the sanitizer's strict string checks report against the system
    # library.
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    fi
}

# Keeps a picture of the screen beside the logs (best effort).
shot()
{
    # The system's Python has the imaging library (python3-pil).
    local python=python3
    [ -x /usr/bin/python3 ] && python=/usr/bin/python3
    "$python" - "$WORK/$1.png" >/dev/null 2>&1 <<'EOF' || true
import sys
from PIL import ImageGrab
ImageGrab.grab(xdisplay="").save(sys.argv[1])
EOF
}

alive()
{
    kill -0 "$PID" 2>/dev/null || fail "the program ended early (see $LOGS)"
}

# start_program <log name>: the program on the document, in the background.
start_program()
{
    "$PROGRAM" "$DOC" >"$WORK/logs/$1.out" 2>"$WORK/logs/$1.err" &
    PID=$!
}

# The program's visible window whose title matches, found afresh each time:
# the toolkit may replace a window's native window while it starts or
# switches to full screen. Empty when none shows within the wait.
find_window()
{
    # Polled rather than --sync: a window the program destroys while a
    # search reads it ends that search with an X error and no answer.
    local deadline=$((SECONDS + WAIT)) found
    while :; do
        found=$(timeout "$WAIT" xdotool search --all --onlyvisible --pid "$PID" --name "$1" 2>/dev/null | tail -n 1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        [ "$SECONDS" -lt "$deadline" ] || return 0
        sleep 0.2
    done
}

# settled_window <title> <failure>: WIN, the window whose title matches once
# it has settled, that is the same window a moment later.
settled_window()
{
    WIN=$(find_window "$1")
    [ -n "$WIN" ] || { alive; fail "$2"; }
    sleep 2
    WIN=$(find_window "$1")
    [ -n "$WIN" ] || { alive; fail "$2"; }
}

# WIDTH and HEIGHT of WIN.
window_size()
{
    local geometry
    geometry=$(timeout "$WAIT" xdotool getwindowgeometry --shell "$WIN") || fail "cannot read the window's size"
    WIDTH=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    HEIGHT=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    [ -n "$WIDTH" ] && [ -n "$HEIGHT" ] || fail "no size in: $geometry"
}

# A click into the middle of WIN, as a person gives it the focus.
click_window()
{
    timeout "$WAIT" xdotool mousemove --sync --window "$WIN" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
}

# keys_to <window> <key...>: focus to the window and the keys after it, a
# short pause between keys.
keys_to()
{
    local win=$1
    shift
    timeout "$WAIT" xdotool windowfocus --sync "$win" >/dev/null 2>&1 ||
        timeout "$WAIT" xdotool windowfocus "$win" >/dev/null 2>&1 || fail "cannot give window $win the focus"
    timeout "$WAIT" xdotool key --clearmodifiers --delay 250 "$@" || fail "xdotool could not send $*"
    sleep 1
}

# wait_for_exit <after what>: the program ended within the wait, with 0.
wait_for_exit()
{
    for _ in $(seq $((WAIT * 2))); do
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.5
    done
    kill -0 "$PID" 2>/dev/null && fail "the program was still running $WAIT s after $1"
    wait "$PID"
    local status=$?
    PID=""
    [ $status -eq 0 ] || fail "the program exited with $status (see $LOGS)"
}

# The elements of a dump without the page's zoom, which the program may set.
mask() { sed -E 's/ basis -?[0-9]+ zoom -?[0-9]+ / basis * zoom * /' "$1"; }

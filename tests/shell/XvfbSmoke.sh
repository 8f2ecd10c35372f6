#!/usr/bin/env bash
# The real program under a virtual X server, worked through its keys as a
# person would: a sample copied into a scratch home is opened, the page
# zoomed to 200 % (Alt V Z 5), full screen switched on and off (F11 twice),
# the document saved (Ctrl+S) and the program ended (Alt F X). It passes when
# the program exits with 0, the saved document holds the page at 200 % with
# its elements as they were, and the profile's "EditingFile" section names
# the document.
#
#   XvfbSmoke.sh <Tivanex> <tivane-dump> <sample document> <work folder>
#
# The work folder is emptied first and keeps the logs, dumps and pictures of
# the run. Every wait is bounded; a failure names its step, and the program
# is ended by its process id.
set -uo pipefail

STEP="arguments"
fail()
{
    echo "XvfbSmoke: FAILED at step \"$STEP\": $*" >&2
    exit 1
}
step()
{
    STEP=$1
    echo "XvfbSmoke: $STEP" >&2
}

# Seconds any one wait may take.
WAIT=${TIVANE_SMOKE_WAIT:-30}

if [ "${1:-}" != "--inner" ]; then
    [ $# -eq 4 ] || fail "usage: XvfbSmoke.sh <Tivanex> <tivane-dump> <sample document> <work folder>"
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
    DOC="$HOME/smoke.tvx"
    cp -- "$SAMPLE" "$DOC" || fail "cannot copy $SAMPLE"

    step "dump before"
    timeout "$WAIT" "$DUMP" "$DOC" >"$WORK/dump-before.txt" 2>"$WORK/logs/dump-before.err" ||
        fail "the dump tool could not read the sample (see $WORK/logs/dump-before.err)"

    # The profile is made as the program makes it, by a run that shows no
    # window (an export), and then names an author, so that no first-run
    # question waits at start-up.
    step "profile"
    (cd "$WORK" && QT_QPA_PLATFORM=offscreen timeout "$WAIT" "$PROGRAM" /e "$DOC" "$WORK/export.png" 0) \
        >"$WORK/logs/export.out" 2>&1 || fail "the export run failed (see $WORK/logs/export.out)"
    mapfile -t inis < <(find "$XDG_CONFIG_HOME" -name '*.ini')
    [ ${#inis[@]} -eq 1 ] || fail "expected one profile under $XDG_CONFIG_HOME, found ${#inis[@]}"
    python3 - "${inis[0]}" <<'EOF' || fail "cannot name the author in ${inis[0]}"
import sys
path = sys.argv[1]
lines = open(path, encoding="utf-8").read().splitlines()
out, section, done = [], None, False
for line in lines:
    if line.startswith("[") and line.endswith("]"):
        if section == "SystemInformation" and not done:
            out.append("Author=smoke")
            done = True
        section = line[1:-1]
    elif section == "SystemInformation" and line.startswith("Author="):
        continue
    out.append(line)
if not done:
    if section != "SystemInformation":
        out.append("[SystemInformation]")
    out.append("Author=smoke")
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
EOF
    cp -- "$DOC" "$WORK/before.tvx"

    step "virtual display"
    # The whole run is bounded too, in case the server itself hangs.
    timeout --kill-after=10 $((WAIT * 10)) \
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --inner "$PROGRAM" "$DUMP" "$DOC" "$WORK" "${inis[0]}" \
        >"$WORK/logs/inner.out" 2>&1
    status=$?
    cat "$WORK/logs/inner.out" >&2
    [ $status -eq 124 ] && fail "the run under xvfb-run took longer than $((WAIT * 10)) s (logs in $WORK/logs)"
    exit $status
fi

# ---- inside the virtual display
shift
PROGRAM=$1 DUMP=$2 DOC=$3 WORK=$4 INI=$5
export QT_QPA_PLATFORM=xcb
PID=""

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
}
trap finish EXIT
# Ended from outside (the run's time limit): the exit still ends the program.
trap 'echo "XvfbSmoke: ended from outside at step \"$STEP\"" >&2; exit 1' TERM INT HUP

# The program's visible window that names the document, found afresh each
# time: the toolkit may replace a window's native window while it starts or
# switches to full screen.
window()
{
    WIN=$(timeout "$WAIT" xdotool search --all --sync --onlyvisible --pid "$PID" --name 'smoke' 2>/dev/null | tail -n 1)
    [ -n "$WIN" ] || { alive; fail "no visible window of the program names the document within $WAIT s"; }
}

# Focus to the window and the keys after it, a short pause between keys.
keys()
{
    window
    timeout "$WAIT" xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 ||
        timeout "$WAIT" xdotool windowfocus "$WIN" >/dev/null 2>&1 || fail "cannot give the window the focus"
    timeout "$WAIT" xdotool key --clearmodifiers --delay 250 "$@" || fail "xdotool could not send $*"
    sleep 1
}

alive()
{
    kill -0 "$PID" 2>/dev/null || fail "the program ended early (see $WORK/logs/tivanex.err)"
}

step "start"
cd "$WORK" || fail "no work folder"
# The X keyboard library hands strndup lengths past its strings' ends, which
# the sanitizer's strict string checks report against the system library.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
"$PROGRAM" "$DOC" >"$WORK/logs/tivanex.out" 2>"$WORK/logs/tivanex.err" &
PID=$!

step "wait for the window"
window
# Settled: the same window a moment later.
sleep 2
window
echo "XvfbSmoke: window $WIN: $(xdotool getwindowname "$WIN" 2>/dev/null)" >&2
shot "started"

step "click into the window"
geometry=$(timeout "$WAIT" xdotool getwindowgeometry --shell "$WIN") || fail "cannot read the window's size"
WIDTH=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
HEIGHT=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
[ -n "$WIDTH" ] && [ -n "$HEIGHT" ] || fail "no size in: $geometry"
timeout "$WAIT" xdotool mousemove --sync --window "$WIN" $((WIDTH / 2)) $((HEIGHT / 2)) click 1 ||
    fail "cannot click into the window"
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
for attempt in 1 2; do
    sleep 1
    keys ctrl+s
    for _ in $(seq $((WAIT * 2))); do
        written && break
        sleep 0.5
    done
    written && break
    # A loaded display can lose a key while the frame lays its bars out
    # again: click into the window, as a person would, and press it once more.
    alive
    [ "$attempt" = 1 ] && echo "XvfbSmoke: no write after the first Ctrl+S; clicking into the window and pressing it again" >&2
    timeout "$WAIT" xdotool mousemove --sync --window "$WIN" $((WIDTH / 2)) $((HEIGHT / 2)) click 1 || true
done
written || { alive; fail "the document was not written within $WAIT s of either of two presses"; }
alive

step "exit (Alt F X)"
keys alt+f x
for _ in $(seq $((WAIT * 2))); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$PID" 2>/dev/null && fail "the program was still running $WAIT s after Alt F X"
wait "$PID"
status=$?
PID=""
[ $status -eq 0 ] || fail "the program exited with $status (see $WORK/logs/tivanex.err)"

step "dump after"
timeout "$WAIT" "$DUMP" "$DOC" >"$WORK/dump-after.txt" 2>"$WORK/logs/dump-after.err" ||
    fail "the dump tool could not read the saved document (see $WORK/logs/dump-after.err)"

# The checks of the saved document and the profile each report their own
# failure, so one run tells everything that is wrong.
FAILED=0
failed()
{
    echo "XvfbSmoke: FAILED at step \"$STEP\": $*" >&2
    FAILED=1
}

step "the saved page is at 200 %"
current=$(awk '/^document /{print $5}' "$WORK/dump-after.txt")
grep -q "^page $current .* basis 0 zoom 200 elements " "$WORK/dump-after.txt" ||
    failed "page $current is not at 200 %: $(grep "^page $current " "$WORK/dump-after.txt")"

step "the elements are unchanged"
mask() { sed -E 's/ basis -?[0-9]+ zoom -?[0-9]+ / basis * zoom * /' "$1"; }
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

#!/usr/bin/env bash
# Recovery after a crash, with the real program under a virtual X server: a
# sample copied into a scratch home is opened, its elements moved with the
# arrow keys until the recovery copy ("Back*.tmp") holds the change, and the
# program is killed (SIGKILL). Started again on the same document, as a file
# manager's double click starts it, it must ask first (dialog "復元の確認"),
# before the document opens; "すべて復元" (Alt+A) restores the copy, the
# document opens after it, and at the exit (Alt F X) the restored document
# is saved under a new name. It passes when the saved document holds the
# moved elements, the document itself is as it was, and the killed run's
# copy is gone only after that answer.
#
#   XvfbRecovery.sh <Tivanex> <tivane-dump> <sample document> <work folder>
#
# The work folder is emptied first and keeps the logs, dumps and pictures of
# the run. Every wait is bounded; a failure names its step, and the program
# is ended by its process id.
set -uo pipefail

STEP="arguments"
fail()
{
    echo "XvfbRecovery: FAILED at step \"$STEP\": $*" >&2
    exit 1
}
step()
{
    STEP=$1
    echo "XvfbRecovery: $STEP" >&2
}

# Seconds any one wait may take.
WAIT=${TIVANE_SMOKE_WAIT:-30}

if [ "${1:-}" != "--inner" ]; then
    [ $# -eq 4 ] || fail "usage: XvfbRecovery.sh <Tivanex> <tivane-dump> <sample document> <work folder>"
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
    DOC="$HOME/recovery.tvx"
    cp -- "$SAMPLE" "$DOC" || fail "cannot copy $SAMPLE"

    step "dump before"
    timeout "$WAIT" "$DUMP" "$DOC" >"$WORK/dump-before.txt" 2>"$WORK/logs/dump-before.err" ||
        fail "the dump tool could not read the sample (see $WORK/logs/dump-before.err)"

    # The profile is made as the program makes it, by a run that shows no
    # window (an export), and then names an author, so that no first-run
    # question waits at start-up. Recovery copies are on by default.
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
            out.append("Author=recovery")
            done = True
        section = line[1:-1]
    elif section == "SystemInformation" and line.startswith("Author="):
        continue
    out.append(line)
if not done:
    if section != "SystemInformation":
        out.append("[SystemInformation]")
    out.append("Author=recovery")
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
EOF

    step "virtual display"
    timeout --kill-after=10 $((WAIT * 12)) \
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --inner "$PROGRAM" "$DUMP" "$DOC" "$WORK" \
        >"$WORK/logs/inner.out" 2>&1
    status=$?
    cat "$WORK/logs/inner.out" >&2
    [ $status -eq 124 ] && fail "the run under xvfb-run took longer than $((WAIT * 12)) s (logs in $WORK/logs)"
    exit $status
fi

# ---- inside the virtual display
shift
PROGRAM=$1 DUMP=$2 DOC=$3 WORK=$4
export QT_QPA_PLATFORM=xcb
PID=""
COPIES="$XDG_CACHE_HOME/Tivane"

shot()
{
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
        kill -KILL "$PID" 2>/dev/null
        wait "$PID" 2>/dev/null
        echo "XvfbRecovery: the program (pid $PID) was ended" >&2
    fi
}
trap finish EXIT
trap 'echo "XvfbRecovery: ended from outside at step \"$STEP\"" >&2; exit 1' TERM INT HUP

alive()
{
    kill -0 "$PID" 2>/dev/null || fail "the program ended early (see $WORK/logs)"
}

# The program's visible window whose title matches, found afresh each time;
# empty when none shows within the wait.
find_window()
{
    timeout "$WAIT" xdotool search --all --sync --onlyvisible --pid "$PID" --name "$1" 2>/dev/null | tail -n 1
}

# A visible window of this display titled exactly so, also one that gives
# its title only in the toolkit's own property (the file dialog), which
# "search --name" does not read; empty when none shows within the wait.
find_titled_window()
{
    local deadline=$((SECONDS + WAIT)) win
    while [ $SECONDS -lt $deadline ]; do
        for win in $(xdotool search --onlyvisible --class '.' 2>/dev/null); do
            [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "$1" ] && { echo "$win"; return; }
        done
        sleep 0.5
    done
}

# Focus to the window and the keys after it, a short pause between keys.
keys_to()
{
    local win=$1
    shift
    timeout "$WAIT" xdotool windowfocus --sync "$win" >/dev/null 2>&1 ||
        timeout "$WAIT" xdotool windowfocus "$win" >/dev/null 2>&1 || fail "cannot give window $win the focus"
    timeout "$WAIT" xdotool key --clearmodifiers --delay 250 "$@" || fail "xdotool could not send $*"
    sleep 1
}

# The elements of a dump without the page's zoom, which the program may set.
mask() { sed -E 's/ basis -?[0-9]+ zoom -?[0-9]+ / basis * zoom * /' "$1"; }

start()
{
    "$PROGRAM" "$DOC" >"$WORK/logs/tivanex-$1.out" 2>"$WORK/logs/tivanex-$1.err" &
    PID=$!
}

cd "$WORK" || fail "no work folder"
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

step "first run: open the document"
start first
WIN=$(find_window 'recovery')
[ -n "$WIN" ] || { alive; fail "no window names the document within $WAIT s"; }
sleep 2
WIN=$(find_window 'recovery')
shot "first-run"

step "first run: move every element with the arrow keys until the recovery copy holds it"
geometry=$(timeout "$WAIT" xdotool getwindowgeometry --shell "$WIN") || fail "cannot read the window's size"
WIDTH=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
HEIGHT=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
COPY=""
moved=""
# A loaded display can lose the click that gives the page the focus, and
# with it the selection: the page is clicked and everything selected again
# when a round of presses has written no changed copy.
for round in 1 2 3; do
    timeout "$WAIT" xdotool mousemove --sync --window "$WIN" $((WIDTH / 2)) $((HEIGHT / 2)) click 1 ||
        fail "cannot click into the window"
    sleep 1
    keys_to "$WIN" ctrl+a
    for press in $(seq 12); do
        alive
        # One press is one undo step once the move's timer has run; every
        # eighth step writes the recovery copy.
        keys_to "$WIN" Right
        COPY=$(find "$COPIES" -name 'Back*.tmp' -size +0 2>/dev/null | head -n 1)
        [ -n "$COPY" ] || continue
        timeout "$WAIT" "$DUMP" "$COPY" >"$WORK/dump-copy.txt" 2>"$WORK/logs/dump-copy.err" || continue
        diff -q <(mask "$WORK/dump-before.txt") <(mask "$WORK/dump-copy.txt") >/dev/null || { moved=1; break; }
    done
    [ -n "$moved" ] && break
    echo "XvfbRecovery: round $round of presses left the copy as it was; selecting again" >&2
done
[ -n "$COPY" ] || fail "no recovery copy Back*.tmp was written"
diff -q <(mask "$WORK/dump-before.txt") <(mask "$WORK/dump-copy.txt") >/dev/null &&
    fail "the recovery copy $COPY never held the moved elements"
shot "first-run-moved"

step "first run: killed"
kill -KILL "$PID"
wait "$PID" 2>/dev/null
PID=""
[ -f "$COPY" ] || fail "the recovery copy $COPY went with the killed run"
timeout "$WAIT" "$DUMP" "$DOC" >"$WORK/dump-doc-killed.txt" 2>/dev/null || fail "cannot dump the document"

step "second run on the same document: the recovery question comes first"
start second
QUESTION=$(find_window '復元の確認')
[ -n "$QUESTION" ] || { alive; fail "no recovery question (dialog 898 \"復元の確認\") within $WAIT s"; }
sleep 1
shot "recovery-question"
[ -z "$(xdotool search --all --onlyvisible --pid "$PID" --name 'recovery\.tvx' 2>/dev/null)" ] ||
    fail "the document opened before the question was answered"

step "restore every copy (Alt+A)"
keys_to "$QUESTION" alt+a
WIN=$(find_window 'recovery')
[ -n "$WIN" ] || { alive; fail "the document did not open after the answer"; }
sleep 2
WIN=$(find_window 'recovery')
shot "restored"

step "exit (Alt F X), saving the restored document under a new name"
ASK=""
for attempt in 1 2; do
    keys_to "$WIN" alt+f x
    ASK=$(find_window '^Tivane$')
    [ -n "$ASK" ] && break
    # A key lost on a loaded display: into the window, as a person would,
    # and once more.
    alive
    timeout "$WAIT" xdotool mousemove --sync --window "$WIN" $((WIDTH / 2)) $((HEIGHT / 2)) click 1 || true
done
[ -n "$ASK" ] || { alive; fail "no question whether to save the restored document"; }
shot "save-question"
keys_to "$ASK" y
SAVE=$(find_titled_window 'Tivanex')
[ -n "$SAVE" ] || { alive; fail "no file dialog to name the restored document"; }
shot "save-dialog"
timeout "$WAIT" xdotool windowfocus --sync "$SAVE" >/dev/null 2>&1 || true
# The name field has the focus, its proposal selected.
timeout "$WAIT" xdotool type --delay 20 "$HOME/restored.tvx" || fail "cannot type the name"
timeout "$WAIT" xdotool key Return || fail "cannot press Return"
for _ in $(seq $((WAIT * 2))); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$PID" 2>/dev/null && fail "the program was still running $WAIT s after the save"
wait "$PID"
status=$?
PID=""
[ $status -eq 0 ] || fail "the program exited with $status (see $WORK/logs)"

FAILED=0
failed()
{
    echo "XvfbRecovery: FAILED at step \"$STEP\": $*" >&2
    FAILED=1
}

step "the restored document holds the moved elements"
timeout "$WAIT" "$DUMP" "$HOME/restored.tvx" >"$WORK/dump-restored.txt" 2>"$WORK/logs/dump-restored.err" ||
    failed "the restored document was not saved (see $WORK/logs/dump-restored.err)"
diff <(mask "$WORK/dump-copy.txt") <(mask "$WORK/dump-restored.txt") >"$WORK/dump-restored.diff" ||
    failed "the restored document differs from the recovery copy (see $WORK/dump-restored.diff)"

step "the document itself is as it was"
timeout "$WAIT" "$DUMP" "$DOC" >"$WORK/dump-after.txt" 2>/dev/null || failed "cannot dump the document"
diff <(mask "$WORK/dump-before.txt") <(mask "$WORK/dump-after.txt") >"$WORK/dump-after.diff" ||
    failed "the document changed (see $WORK/dump-after.diff)"

step "the answered copy is gone after the exit"
[ -e "$COPY" ] && failed "the killed run's copy $COPY is still there"
left=$(find "$COPIES" -mindepth 1 -name 'instance-*' 2>/dev/null)
[ -z "$left" ] || failed "instance folders are left: $left"

[ $FAILED -eq 0 ] || exit 1
echo "XvfbRecovery: passed (logs in $WORK)" >&2
exit 0

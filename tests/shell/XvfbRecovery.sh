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

TEST=XvfbRecovery
# shellcheck source=XvfbCommon.sh
. "$(dirname "${BASH_SOURCE[0]}")/XvfbCommon.sh" || exit 1

if [ "${1:-}" != "--inner" ]; then
    # Recovery copies are on by default.
    prepare recovery.tvx recovery "$@"
    run_display 12
fi

# ---- inside the virtual display
enter_display "$@"
COPIES="$XDG_CACHE_HOME/Tivane"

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

step "first run: open the document"
start_program tivanex-first
settled_window 'recovery' "no window names the document within $WAIT s"
shot "first-run"

step "first run: move every element with the arrow keys until the recovery copy holds it"
window_size
COPY=""
moved=""
# A loaded display can lose the click that gives the page the focus, and
# with it the selection: the page is clicked and everything selected again
# when a round of presses has written no changed copy.
for round in 1 2 3; do
    click_window || fail "cannot click into the window"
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
start_program tivanex-second
QUESTION=$(find_window '復元の確認')
[ -n "$QUESTION" ] || { alive; fail "no recovery question (dialog 898 \"復元の確認\") within $WAIT s"; }
sleep 1
shot "recovery-question"
[ -z "$(xdotool search --all --onlyvisible --pid "$PID" --name 'recovery\.tvx' 2>/dev/null)" ] ||
    fail "the document opened before the question was answered"

step "restore every copy (Alt+A)"
keys_to "$QUESTION" alt+a
settled_window 'recovery' "the document did not open after the answer"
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
    click_window || true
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
wait_for_exit "the save"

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

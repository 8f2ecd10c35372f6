#!/usr/bin/env bash
# A new user's first hour with the real program, on the desktop a user has:
# a virtual X server of its own with a window manager (openbox), a Japanese
# input method (fcitx5 with mozc) on a private session bus, and a printing
# system (CUPS) of the test's own whose default queue writes PDF files. A
# sample copied into a scratch home is opened; a card is added with the card
# tool and Latin and Japanese text typed into it; Ctrl+Z and Ctrl+Y undo and
# redo it; a second page gets a card of its own; every page is printed
# with the print dialog's defaults; Ctrl+S
# saves; the program ends by its menu and starts again on the document; F5
# starts the slide show. Every key is a tap (no held keys, no second try) and
# every wait polls with a bound.
#
# It checks the saved document (the card and its text), the printed PDF (the
# texts, one page for each of the document's pages) and pictures of the
# screen: no toolbar rows beyond those of the diagram layout, the page tabs
# shown, and the show's first page drawn. Each check reports its own failure.
#
#   XvfbFirstHour.sh <Tivanex> <tivane-dump> <sample document> <work folder>
#
# The work folder is emptied first and keeps the logs, pictures and the
# printed PDF of the run.
set -uo pipefail

TEST=XvfbFirstHour
# shellcheck source=XvfbCommon.sh
. "$(dirname "${BASH_SOURCE[0]}")/XvfbCommon.sh" || exit 1

if [ "${1:-}" != "--inner" ]; then
    prepare firsthour.tvx firsthour "$@"
    # No question about the registration at the first start either.
    printf '[SystemConfig]\nIgnoreRegisterFailed=1\n' >>"$INI" || fail "cannot write $INI"
    step "desktop tools"
    for tool in openbox xwininfo xprop dbus-daemon dbus-send fcitx5 fcitx5-remote cupsd lpadmin lpstat pdftotext pdfinfo; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
    done
    run_display 6 "$INI"
fi

# ---- inside the virtual display
enter_display "$@"
INI=$6
LOGS="$WORK/logs"
# The system's Python has the imaging library (python3-pil).
PYTHON=python3
[ -x /usr/bin/python3 ] && PYTHON=/usr/bin/python3
# Sockets go to a short folder of their own: a socket's path has at most 107
# bytes, and a work folder deep in a build tree can be longer.
RUN=$(mktemp -d "${TMPDIR:-/tmp}/firsthour.XXXXXX") || fail "cannot make a scratch folder"
SERVICES=()

finish()
{
    local pid child
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        shot "failure-screen"
        kill -TERM "$PID" 2>/dev/null
        for _ in $(seq 20); do
            kill -0 "$PID" 2>/dev/null || break
            sleep 0.25
        done
        kill -KILL "$PID" 2>/dev/null
        echo "$TEST: the program (pid $PID) was ended" >&2
    fi
    # The services in the reverse order of their start, each with the
    # helpers it started itself (the input method's conversion server).
    for ((i = ${#SERVICES[@]} - 1; i >= 0; i--)); do
        pid=${SERVICES[i]}
        for child in $(children "$pid"); do
            kill -TERM "$child" 2>/dev/null
        done
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    [ -d "$RUN/cups/log" ] && cp -r "$RUN/cups/log" "$LOGS/cups" 2>/dev/null
    rm -rf -- "$RUN"
}
trap finish EXIT

# The process ids whose parent is the given one.
children()
{
    local stat
    for stat in /proc/[0-9]*/stat; do
        # Field 4 after the name in parentheses, which may hold spaces.
        stat=$(cat "$stat" 2>/dev/null) || continue
        read -r -a fields <<<"${stat##*) }"
        [ "${fields[1]}" = "$1" ] && { p=${stat%% *}; echo "$p"; }
    done
}

# service <log name> <command...>: a helper of the desktop in the background,
# ended at the exit.
service()
{
    local name=$1
    shift
    "$@" >"$LOGS/$name.out" 2>&1 &
    SERVICES+=($!)
}

# until_true <seconds> <command...>: polls the command until it succeeds;
# fails when the time runs out.
until_true()
{
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# grab <name>: the screen as WORK/<name>.png.
grab()
{
    "$PYTHON" - "$WORK/$1.png" <<'EOF' || fail "cannot take a picture of the screen"
import sys
from PIL import ImageGrab
ImageGrab.grab(xdisplay="").save(sys.argv[1])
EOF
}

# The client area of window WIN on the screen: LEFT TOP WIDTH HEIGHT.
client_area()
{
    local info
    info=$(xwininfo -id "$WIN" 2>/dev/null) || fail "cannot read window $WIN"
    LEFT=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    TOP=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
    [ -n "$LEFT" ] && [ -n "$TOP" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ] || fail "no geometry in: $info"
}

# The number of the program's visible windows (its popup menus count).
windows_shown() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | wc -l; }

# tap <key...>: each key pressed and released at once, as a person types.
tap()
{
    alive
    timeout "$WAIT" xdotool key --delay 60 "$@" || fail "xdotool could not send $*"
}

# menu <key...>: a menu walked by its keys; before each further key the menu
# or submenu the key before opened must show.
menu()
{
    local shown
    while [ $# -gt 1 ]; do
        shown=$(windows_shown)
        tap "$1"
        shift
        until_true "$WAIT" test "$(windows_shown)" -gt "$shown" || fail "no menu opened before the key $1"
    done
    tap "$1"
}

# click_at <x> <y>: a left click at a point of WIN's client area.
click_at()
{
    alive
    timeout "$WAIT" xdotool mousemove --sync $((LEFT + $1)) $((TOP + $2)) click 1 || fail "cannot click at $1,$2"
}

# A visible window of the program whose title is exactly so, also one that
# gives its title only in the toolkit's property; empty when none shows
# within the given seconds.
titled_window()
{
    local deadline=$((SECONDS + $2)) win
    while :; do
        for win in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
            [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "$1" ] && { echo "$win"; return; }
        done
        [ $SECONDS -lt $deadline ] || return
        sleep 0.1
    done
}

# picture <name> <what> [arg]: one question about the picture WORK/<name>.png
# of WIN's client area (LEFT TOP WIDTH HEIGHT); prints the answer's numbers.
#   bands: the view's first and last row, from the runs of its white
#          background and page in columns at the right
#   tabs <view bottom>: the dark (text) pixels at the left of the rows just
#          below the view, where the page tabs are
#   ink: the pixels of the page (the screen's most common colour, and the
#        box that holds it) that differ from its colour
picture()
{
    "$PYTHON" - "$WORK/$1.png" "$2" "$LEFT" "$TOP" "$WIDTH" "$HEIGHT" "${3:-0}" <<'EOF'
import sys
from PIL import Image
path, what = sys.argv[1], sys.argv[2]
left, top, width, height, arg = (int(v) for v in sys.argv[3:8])
im = Image.open(path).convert("RGB")
px = im.load()

if what == "ink":
    background = max(im.getcolors(im.width * im.height))[1]
    mask = Image.frombytes("L", im.size, bytes(255 if p == background else 0 for p in im.getdata()))
    page = im.crop(mask.getbbox())
    print(sum(n for n, c in page.getcolors(page.width * page.height) if c != background))
elif what == "bands":
    tops, bottoms = [], []
    for i in range(7):
        x = left + width * (86 + 2 * i) // 100
        runs, start = [], None
        for y in range(top, top + height + 1):
            if y < top + height and min(px[x, y]) >= 240:
                if start is None:
                    start = y
            elif start is not None:
                runs.append((start, y - 1))
                start = None
        # The view starts with the first long white run (its background or
        # the page's margin) and ends with the last white rows.
        first = next((r for r in runs if r[1] - r[0] >= 15), None)
        if first is None:
            continue
        last = [r for r in runs if r[0] >= first[0] and r[1] - r[0] >= 1][-1]
        tops.append(first[0] - top)
        bottoms.append(last[1] - top)
    if not tops:
        sys.exit("no column shows the view")
    tops.sort()
    bottoms.sort()
    print(tops[len(tops) // 2], bottoms[len(bottoms) // 2])
elif what == "tabs":
    rows = range(top + arg + 1, min(top + arg + 15, top + height))
    print(sum(1 for y in rows for x in range(left, left + 150) if sum(px[x, y]) < 3 * 90))
EOF
}

# The rows above the view at most: the menu bar and the diagram layout's
# toolbars shown at first (standard, format, drawing) and the page's own
# toolbar, each row at most 24 pixels high.
BARS_BOUND=$((5 * 24))

# Below the view: the page tabs' strip, at least 10 rows high, and the
# status bar, at most 22.
BELOW_VIEW=32

# check_bars <picture name>: the document window's picture, taken once it
# has settled, has no toolbar rows beyond the layout's and shows the page
# tabs. VIEW_TOP and VIEW_BOTTOM are the view's rows in it.
check_bars()
{
    client_area
    grab "$1"
    local bands
    bands=$(picture "$1" bands) || { failed "no view found in $1.png"; return; }
    read -r VIEW_TOP VIEW_BOTTOM <<<"$bands"
    echo "$TEST: $1: the view's rows $VIEW_TOP to $VIEW_BOTTOM of $HEIGHT" >&2
    [ "$VIEW_TOP" -le "$BARS_BOUND" ] ||
        failed "$1.png: $VIEW_TOP rows above the view, more than the layout's bars ($BARS_BOUND)"
    # Without the tabs the view reaches down to the status bar, or the
    # strip between them is empty.
    local dark
    dark=$(picture "$1" tabs "$VIEW_BOTTOM")
    [ $((HEIGHT - 1 - VIEW_BOTTOM)) -ge $BELOW_VIEW ] && [ "${dark:-0}" -ge 15 ] ||
        failed "$1.png: no page tab below the view (its last row $VIEW_BOTTOM of $HEIGHT, ${dark:-0} dark pixels)"
}

# ---- the desktop

step "window manager"
service openbox openbox
until_true "$WAIT" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "openbox did not start (see $LOGS/openbox.out)"

step "session bus"
service dbus dbus-daemon --session --nofork --address="unix:path=$RUN/bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$RUN/bus"
until_true "$WAIT" test -S "$RUN/bus" || fail "no session bus (see $LOGS/dbus.out)"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=/dev/null/system_bus_socket"

step "input method"
# The keys go through fcitx5 as on a user's desktop. Its Japanese engine,
# mozc, refuses to run as root (its conversion server exits at once, and
# fcitx5 waits for it), so a run by root, as CI's, types Latin only.
MOZC=""
[ "$(id -u)" -ne 0 ] && MOZC=mozc
mkdir -p "$XDG_CONFIG_HOME/fcitx5" || fail "cannot make $XDG_CONFIG_HOME/fcitx5"
# The keyboard first, mozc second: Ctrl+Space switches between them.
{
    printf '[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=%s\n\n' "${MOZC:-keyboard-us}"
    printf '[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n'
    [ -n "$MOZC" ] && printf '[Groups/0/Items/1]\nName=mozc\nLayout=\n\n'
    printf '[GroupOrder]\n0=Default\n'
} >"$XDG_CONFIG_HOME/fcitx5/profile"
service fcitx5 fcitx5 --disable=wayland,waylandim,notificationitem,clipboard,unicode,emoji
# Ready once it owns its name on the bus (asked without starting it).
fcitx_up()
{
    dbus-send --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'
}
until_true "$WAIT" fcitx_up || fail "fcitx5 did not start (see $LOGS/fcitx5.out)"
export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
[ -n "$MOZC" ] || echo "$TEST: run by root: no mozc, Latin text only" >&2

step "printing system"
CUPS="$RUN/cups"
mkdir -p "$CUPS/etc" "$CUPS/spool/tmp" "$CUPS/cache" "$CUPS/state" "$CUPS/log" "$WORK/print" ||
    fail "cannot make $CUPS"
# Run by root, the scheduler runs its filters as an unprivileged user, which
# must reach the spool through the scratch folder.
chmod 711 "$RUN"
cat >"$CUPS/etc/cupsd.conf" <<EOF
Listen $CUPS/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$CUPS/etc/cups-files.conf" <<EOF
ServerRoot $CUPS/etc
RequestRoot $CUPS/spool
TempDir $CUPS/spool/tmp
CacheDir $CUPS/cache
StateDir $CUPS/state
AccessLog $CUPS/log/access_log
ErrorLog $CUPS/log/error_log
PageLog $CUPS/log/page_log
FileDevice Yes
EOF
: >"$CUPS/etc/client.conf"
service cupsd cupsd -f -c "$CUPS/etc/cupsd.conf" -s "$CUPS/etc/cups-files.conf"
export CUPS_SERVER="$CUPS/cups.sock"
unset PRINTER LPDEST
until_true "$WAIT" sh -c 'lpstat -r 2>/dev/null | grep -q "is running"' ||
    fail "the private CUPS did not start (see $CUPS/log/error_log)"
PDF="$WORK/print/firsthour.pdf"
PPD=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f "$PPD" ] || fail "no PDF printer driver at $PPD (cups-filters)"
timeout "$WAIT" lpadmin -p FirstHourPDF -E -v "file://$PDF" -P "$PPD" >"$LOGS/lpadmin.out" 2>&1 &&
    timeout "$WAIT" lpadmin -d FirstHourPDF >>"$LOGS/lpadmin.out" 2>&1 ||
    fail "cannot add the PDF queue (see $LOGS/lpadmin.out)"

# ---- the first hour

step "start"
start_program tivanex
settled_window 'firsthour' "no visible window of the program names the document within $WAIT s"
shot "started"

step "the first window's bars and page tabs"
check_bars "first-window"

step "a card with the card tool (Alt+O L C), clicked onto the page"
client_area
# An empty spot of the sample's page: below the second island, right of the
# third.
CARD_X=$((WIDTH * 66 / 100)) CARD_Y=$((VIEW_TOP + (VIEW_BOTTOM - VIEW_TOP) * 82 / 100))
grab "before-card"
menu alt+o l c
click_at "$CARD_X" "$CARD_Y"
LATIN="First hour card"
timeout "$WAIT" xdotool type --delay 40 "$LATIN" || fail "cannot type"
JAPANESE=""
if [ -n "$MOZC" ]; then
    step "Japanese into the card through the input method (Ctrl+Space, nihongo, Enter)"
    timeout "$WAIT" xdotool type " " || fail "cannot type"
    tap ctrl+space
    until_true 5 sh -c 'test "$(fcitx5-remote 2>/dev/null)" = 2' || failed "Ctrl+Space did not switch mozc on"
    timeout "$WAIT" xdotool type --delay 60 "nihongo" || fail "cannot type"
    tap Return ctrl+space
    JAPANESE="にほんご"
fi
grab "card-typed"
tap Escape
grab "card"

# ink_near <picture>: the pixels of black or grey text around the card's
# spot (not its red selection).
ink_near()
{
    "$PYTHON" - "$WORK/$1.png" $((LEFT + CARD_X)) $((TOP + CARD_Y)) <<'EOF'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
x, y = int(sys.argv[2]), int(sys.argv[3])
# Wide enough for the card where the page's zoom moves it.
box = im.crop((x - 60, y - 40, x + 160, y + 60))
print(sum(1 for p in box.getdata() if max(p) < 120))
EOF
}
before=$(ink_near before-card)
made=$(ink_near card)
[ "$made" -gt $((before + 30)) ] || failed "no text shows where the card was made (card.png)"

step "undo and redo of the typing (Ctrl+Z, Ctrl+Y)"
# The typing is the last step: undone, the card's text goes; redone, it is
# back.
undone() { grab undone; [ "$(ink_near undone)" -le $((before + 10)) ]; }
redone() { grab redone; [ "$(ink_near redone)" -ge $((before + (made - before) * 3 / 4)) ]; }
tap ctrl+z
until_true 5 undone || failed "Ctrl+Z did not take the typed text away (undone.png)"
tap ctrl+y
until_true 5 redone || failed "Ctrl+Y did not bring the typed text back (redone.png)"

step "a second page at the end, from the page tab's menu (挿入, Alt+B, Enter)"
# The first tab, at the left of the strip below the view.
TAB_X=40 TAB_Y=$((VIEW_BOTTOM + 8))
alive
shown=$(windows_shown)
timeout "$WAIT" xdotool mousemove --sync $((LEFT + TAB_X)) $((TOP + TAB_Y)) click 3 || fail "cannot click the page tab"
until_true "$WAIT" test "$(windows_shown)" -gt "$shown" || fail "no menu at the page tab"
tap i
INSERT=$(titled_window 'ページの挿入' "$WAIT")
grab "insert-page"
if [ -z "$INSERT" ]; then
    failed "no dialog \"ページの挿入\" from the page tab's menu (insert-page.png)"
else
    tap alt+b Return
    until_true "$WAIT" test -z "$(titled_window 'ページの挿入' 0)" || fail "the page dialog stays open"
fi
# Printing prints up to the last page with something on it: the new page,
# shown now, gets a card too.
grab "page-two"
SECOND="Second page card"
menu alt+o l c
click_at "$CARD_X" "$CARD_Y"
timeout "$WAIT" xdotool type --delay 40 "$SECOND" || fail "cannot type"
tap Escape
# Back to the first page, whose show is checked after the reopening.
click_at "$TAB_X" "$TAB_Y"
grab "two-pages"

step "print every page with the dialog's defaults (Alt+F P, Enter)"
base=$(windows_shown)
menu alt+f p
PRINT=$(titled_window '印刷' "$WAIT")
if [ -z "$PRINT" ]; then
    failed "no print dialog \"印刷\""
else
    grab "print-dialog"
    tap Return
    # Either the queue gets the pages or a message answers the dialog.
    pdf_written() { [ -s "$PDF" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; }
    if ! until_true "$WAIT" pdf_written; then
        grab "print-failed"
        failed "no PDF from the queue after the print dialog's OK (print-failed.png; $CUPS/log)"
        # Whatever answers (a message, the dialog itself) is closed, so that
        # the rest of the hour goes on.
        for _ in 1 2 3; do
            [ "$(windows_shown)" -le "$base" ] && break
            tap Escape
            sleep 0.3
        done
    fi
fi

step "save (Ctrl+S)"
settled_window 'firsthour' "the document window went away"
before_save=$(stat -c %Y.%s "$DOC")
written() { [ "$(stat -c %Y.%s "$DOC")" != "$before_save" ]; }
tap ctrl+s
if ! until_true 10 written; then
    grab "save-failed"
    failed "Ctrl+S did not save (save-failed.png)"
    # The menu saves instead, for the checks after it.
    menu alt+f s
    until_true "$WAIT" written || fail "neither Ctrl+S nor the menu saved the document"
fi

step "exit (Alt F X)"
menu alt+f x
wait_for_exit "Alt F X"

step "the saved document holds the card"
timeout "$WAIT" "$DUMP" "$DOC" >"$WORK/dump-after.txt" 2>"$LOGS/dump-after.err" ||
    fail "the dump tool could not read the saved document (see $LOGS/dump-after.err)"
pages=$(awk '/^document /{print $3}' "$WORK/dump-after.txt")
grep -q "^ *element kind 2 .* text \"$LATIN *$JAPANESE\"" "$WORK/dump-after.txt" ||
    failed "no card with \"$LATIN $JAPANESE\" in the saved document (see $WORK/dump-after.txt)"
grep -q "^ *element kind 2 .* text \"$SECOND\"" "$WORK/dump-after.txt" ||
    failed "no card with \"$SECOND\" on the second page of the saved document (see $WORK/dump-after.txt)"
[ "$(grep -c '^ *element ' "$WORK/dump-after.txt")" -eq $(($(grep -c '^ *element ' "$WORK/dump-before.txt") + 2)) ] ||
    failed "the saved document has not exactly two elements more than the sample"

step "the printed PDF"
if [ -s "$PDF" ]; then
    timeout "$WAIT" pdftotext "$PDF" "$WORK/print/text.txt" 2>"$LOGS/pdftotext.err" ||
        failed "pdftotext cannot read $PDF"
    for text in "$LATIN" "$JAPANESE" "会議を短くするには" "$SECOND"; do
        [ -z "$text" ] && continue
        tr -d ' \n' <"$WORK/print/text.txt" | grep -qF "$(tr -d ' ' <<<"$text")" ||
            failed "the PDF lacks \"$text\" (see $WORK/print/text.txt)"
    done
    printed=$(pdfinfo "$PDF" 2>/dev/null | sed -n 's/^Pages: *//p')
    [ "$printed" = "$pages" ] || failed "the PDF has ${printed:-no} pages, the document $pages"
    title=$(pdfinfo "$PDF" 2>/dev/null | sed -n 's/^Title: *//p')
    case "$title" in
    *' *') failed "the PDF is titled \"$title\": the modified mark belongs to the caption only" ;;
    esac
fi

step "reopen"
start_program tivanex-reopened
settled_window 'firsthour' "the document did not open again"
check_bars "reopened"

step "the slide show (F5) draws the first page"
tap F5
shown() { grab "slide-show"; [ "$(picture slide-show ink)" -ge 2000 ]; }
until_true 5 shown || failed "the slide show's first page is blank 5 s after F5 (slide-show.png)"
tap Escape

step "exit (Alt F X)"
settled_window 'firsthour' "the document window did not come back after the slide show"
menu alt+f x
wait_for_exit "Alt F X after reopening"

[ $FAILED -eq 0 ] || exit 1
echo "$TEST: passed (logs in $WORK)" >&2
exit 0

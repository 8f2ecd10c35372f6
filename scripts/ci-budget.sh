#!/usr/bin/env bash
# Builds a clean clone of the current commit and runs its tests as the
# README's test command does, then prints what each took: CPU minutes (user +
# system, the build's and the tests' processes together) and wall minutes,
# the longest single build step and test, and what the same work would take
# on a 2-core machine (CPU minutes / 2 plus the longest step and test).
#   scripts/ci-budget.sh          the whole tree in a temporary folder
#   KEEP=1 scripts/ci-budget.sh   keeps the folder for a look afterwards
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/tivane-budget.XXXXXX")
[ "${KEEP:-}" = 1 ] || trap 'rm -rf "$work"' EXIT
git clone -q . "$work/tree"
cd "$work/tree"
scripts/install-deps.sh

# Bash's time reports the user and system time of every process it waited
# for, the compilers and the tests included.
TIMEFORMAT='%R %U %S'
{ time BUILD_DIR=build JOBS=$jobs CI=true scripts/build.sh >"$work/build.log" 2>&1; } 2>"$work/build.time"
{ time QT_QPA_PLATFORM=offscreen ctest --test-dir build -j "$jobs" >"$work/test.log" 2>&1; } 2>"$work/test.time" ||
    echo "ctest failed: see the log" >&2

# The longest step of the build, from ninja's log (start and end in ms).
longest_step=$(awk 'NR > 1 { d = $2 - $1; if (d > m) { m = d; n = $4 } } END { printf "%.1f %s", m / 1000, n }' \
    build/.ninja_log)
# The longest test run, from ctest's report lines ("... Passed   12.34 sec").
longest_test=$(grep -E 'Test +#[0-9]+: .* sec$' "$work/test.log" | awk '{ t = $(NF - 1); if (t + 0 > m) { m = t + 0; n = $4 } } END { printf "%.1f %s", m, n }')

read -r bw bu bs <"$work/build.time"
read -r tw tu ts <"$work/test.time"
awk -v bw="$bw" -v bu="$bu" -v bs="$bs" -v tw="$tw" -v tu="$tu" -v ts="$ts" -v jobs="$jobs" \
    -v step="$longest_step" -v test="$longest_test" 'BEGIN {
    split(step, s, " "); split(test, t, " ")
    bc = (bu + bs) / 60; tc = (tu + ts) / 60
    printf "cores used:        %d\n", jobs
    printf "build:             %6.1f CPU-min (user %.1f + system %.1f), %5.1f min wall\n", bc, bu / 60, bs / 60, bw / 60
    printf "tests:             %6.1f CPU-min (user %.1f + system %.1f), %5.1f min wall\n", tc, tu / 60, ts / 60, tw / 60
    printf "build + tests:     %6.1f CPU-min, %5.1f min wall\n", bc + tc, (bw + tw) / 60
    printf "longest step:      %6.1f s  %s\n", s[1], s[2]
    printf "longest test:      %6.1f s  %s\n", t[1], t[2]
    printf "2 cores, projected: %5.1f min (CPU-min / 2 + longest step + longest test)\n",
        (bc + tc) / 2 + (s[1] + t[1]) / 60
}'
grep -E 'tests passed|tests failed' "$work/test.log" || true

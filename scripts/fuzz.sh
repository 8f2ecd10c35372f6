#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and AddressSanitizer in build-fuzz
# and runs each for a bounded time (seconds, default 60) from its committed
# seed corpus. New inputs go to a scratch corpus, not into the repository;
# a crash leaves its input in build-fuzz/findings/<target>/. Allocation
# stacks are unwound in full: the system libraries have no frame pointers,
# and a stack cut short at glib hides the library a leak suppression names.
# Usage: scripts/fuzz.sh [seconds] [target...]
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_PER_TARGET="${1:-60}"
shift || true
BUILD="$ROOT/build-fuzz"

# The fuzzers need clang and its runtime, which the everyday build does not.
"$ROOT/scripts/install-deps.sh"
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q "ok installed"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null
fi

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DTIVANE_FUZZ=ON -DTIVANE_ASAN=ON -DTIVANE_BENCH=OFF >/dev/null

if [ $# -gt 0 ]; then
    TARGETS=("$@")
else
    TARGETS=()
    for dir in "$ROOT"/fuzz/corpus/*/; do
        TARGETS+=("$(basename "$dir")")
    done
fi

cmake --build "$BUILD" --target $(printf 'fuzz_%s ' "${TARGETS[@]}")

status=0
for t in "${TARGETS[@]}"; do
    work="$BUILD/corpus/$t"
    findings="$BUILD/findings/$t"
    mkdir -p "$work" "$findings"
    echo "== $t (${SECONDS_PER_TARGET}s)"
    if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions="$ROOT/fuzz/lsan.supp" "$BUILD/bin/fuzz_$t" \
        -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2560 -timeout=10 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$ROOT/fuzz/corpus/$t" 2>"$BUILD/$t.log"; then
        echo "   FAILED: see $BUILD/$t.log and $findings/"
        status=1
    fi
    grep -E "^stat::number_of_executed_runs|^stat::peak_rss_mb|^#[0-9]+.*DONE" "$BUILD/$t.log" || tail -3 "$BUILD/$t.log"
done
exit $status

#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-sanitize and runs every test there. Run it before landing a change
# to a reader of outside input or to the drawing layer. Extra arguments go to
# ctest (for example -R foundation_image).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
JOBS=${JOBS:-$(nproc)}

"$ROOT/scripts/install-deps.sh"
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVANE_ASAN=ON -DTIVANE_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
# Leaks are errors; fontconfig's process-wide caches that live until exit
# are not ours to free.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" "$@"

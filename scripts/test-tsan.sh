#!/usr/bin/env bash
# Builds the threaded tests with ThreadSanitizer and runs them. They are the tests in which the
# audio thread, the timer and the loader really run at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$repo/build-tsan"
flags="-fsanitize=thread -fno-omit-frame-pointer"
# -O1: ThreadSanitizer's own advice, and JUCE compiles a good deal faster than at -O2.
configure_and_build "$dir" Checked -DAURELITH_CHECKED_FLAGS="-O1 -g1" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
    -DAURELITH_BUILD_TOOLS=OFF -DAURELITH_BUILD_BENCH=OFF \
    -- threaded_tests

export TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest --test-dir "$dir" -L threaded -j "$jobs" --output-on-failure --timeout 600

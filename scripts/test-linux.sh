#!/usr/bin/env bash
# Builds the plug-in, the test host, the tests and the benchmarks for Linux in the Checked
# configuration (optimised, with JUCE's assertions and leak checks on, so a test that trips one
# fails) and runs every test with ctest: unit, threaded, end-to-end through the VST3 host, and
# the DAW test.
#
# Usage: scripts/test-linux.sh [build-folder]      (default: build in the repo)
#   AURELITH_JOBS  parallel jobs (default: number of cores); CTEST_ARGS are passed on to ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$(realpath -m "${1:-$repo/build}")"

# The options are named every time, so a folder configured otherwise before still builds all.
configure_and_build "$dir" Checked \
    -DAURELITH_BUILD_TESTS=ON -DAURELITH_BUILD_TOOLS=ON -DAURELITH_BUILD_BENCH=ON

# shellcheck disable=SC2086
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 ${CTEST_ARGS:-}

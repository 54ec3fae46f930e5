#!/usr/bin/env bash
# Builds the Windows x86-64 VST3 with Debian's MinGW-w64 cross compiler: the static
# dependencies (cached, see build-mingw-deps.sh), then configure and build.
#
# Usage: scripts/build-windows.sh [build-folder]      (default: build-win in the repo)
#   BUILD_TYPE   Release (default), Checked (optimised, JUCE's assertions on) or Debug; all link
#                with lld
#   TESTS        ON builds the tests too (GoogleTest from Debian's sources), to run under Wine
#                with ctest; default OFF
#   TOOLS        ON builds the test host too (the end-to-end tests need it); default ON
#   AURELITH_JOBS  parallel jobs (default: the number of cores)
#   Further CMake options can be passed in CMAKE_ARGS, e.g. CMAKE_ARGS="-DAURELITH_BUILD_TOOLS=OFF".
#
# The bundle lands in <build-folder>/processor/Aurelith_artefacts/<type>/VST3/Aurelith.vst3;
# copy that folder into C:\Program Files\Common Files\VST3 on Windows.
set -euo pipefail

# Sets repo, jobs and ccache's settings for sharing hits across clones.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="${1:-$repo/build-win}"
build_type="${BUILD_TYPE:-Release}"

# The dependencies' script takes its job count as JOBS (its cache key is its own text, so it
# stays as it is).
JOBS="$jobs" "$repo/scripts/build-mingw-deps.sh"

# Google Benchmark has no MinGW build: the benchmarks are measured on Linux only.
# shellcheck disable=SC2086
cmake -S "$repo" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE="$build_type" \
    -DAURELITH_BUILD_TESTS="${TESTS:-OFF}" \
    -DAURELITH_BUILD_TOOLS="${TOOLS:-ON}" \
    -DAURELITH_BUILD_BENCH=OFF \
    ${CMAKE_ARGS:-}

cmake --build "$build" -j "$jobs"

echo "Windows VST3 bundle: $(bundle_path "$build" "$build_type")"

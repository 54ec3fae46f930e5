#!/usr/bin/env bash
# Builds the Windows x86-64 VST3 with Debian's MinGW-w64 cross compiler: the static
# dependencies (cached, see build-mingw-deps.sh), then configure and build.
#
# Usage: scripts/build-windows.sh [build-folder]      (default: build-win in the repo)
#   BUILD_TYPE   Release (default) or Debug; both link with lld
#   JOBS         parallel jobs (default: number of cores)
#   Further CMake options can be passed in CMAKE_ARGS, e.g. CMAKE_ARGS="-DAURELITH_BUILD_TOOLS=OFF".
#
# The bundle lands in <build-folder>/processor/Aurelith_artefacts/<type>/VST3/Aurelith.vst3;
# copy that folder into C:\Program Files\Common Files\VST3 on Windows.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build-win}"
build_type="${BUILD_TYPE:-Release}"
jobs="${JOBS:-$(nproc)}"

"$repo/scripts/build-mingw-deps.sh"

# GoogleTest and Google Benchmark are host packages without MinGW builds, so the unit tests and
# benchmarks stay Linux-only; the Windows build checks the DLL and runs programs under Wine.
# shellcheck disable=SC2086
cmake -S "$repo" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE="$build_type" \
    -DAURELITH_BUILD_TESTS=OFF \
    -DAURELITH_BUILD_BENCH=OFF \
    ${CMAKE_ARGS:-}

cmake --build "$build" -j "$jobs"

bundle="$build/processor/Aurelith_artefacts/$build_type/VST3/Aurelith.vst3"
echo "Windows VST3 bundle: $bundle"

#!/usr/bin/env bash
# Builds the Windows x86-64 plug-in, test host and tests with MinGW-w64 (Checked: optimised, with
# JUCE's assertions and leak checks on, so they count) and runs every test under Wine: the unit
# tests, the end-to-end tests through the Windows test host, and the check that the VST3 DLL
# imports only Windows system DLLs.
#
# Usage: scripts/test-windows.sh [build-folder]      (default: build-win-checked in the repo)
#   BUILD_TYPE (default Checked), AURELITH_JOBS as for build-windows.sh; CTEST_ARGS are passed on
#   to ctest.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$(realpath -m "${1:-$repo/build-win-checked}")"
build_type="${BUILD_TYPE:-Checked}"

BUILD_TYPE="$build_type" TESTS=ON TOOLS=ON "$repo/scripts/build-windows.sh" "$build"

# One virtual display and one Wine server for the whole run; ended however the run ends.
"$repo/scripts/wine-run.sh" --start-session "$build"
trap '"$repo/scripts/wine-run.sh" --stop-session "$build"' EXIT

# JUCE reports assertions and leaks through OutputDebugString, which Wine shows on this
# channel; the tests' failure pattern then catches them as on Linux.
export WINEDEBUG="${WINEDEBUG:--all,warn+seh}"

# A Windows program under Wine cannot start the host's MP3 encoder; MP3 decoding is covered by
# the native run.
export AURELITH_NO_MP3_ENCODER=1

# The end-to-end tests have the bundle's Linux path built in, which Windows does not read as an
# absolute path; given here, wine-run.sh hands it over as a Z: path.
export AURELITH_VST3_BUNDLE="${AURELITH_VST3_BUNDLE:-$(bundle_path "$build" "$build_type")}"

# The user-interface tests' reference images, likewise as a path Windows reads.
export AURELITH_UI_REFERENCE_IMAGES="${AURELITH_UI_REFERENCE_IMAGES:-$repo/tests/ui/reference-images}"

# shellcheck disable=SC2086
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 ${CTEST_ARGS:-}

#!/usr/bin/env bash
# Builds everything and runs every test: the Linux unit and end-to-end tests (Debug, so JUCE's
# assertions and leak checks count), the threaded tests under ThreadSanitizer, and the Windows
# build with its tests under Wine. Installs what it needs with apt-get first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo"

lists=(build test)
[ -f "$repo/scripts/packages-windows.txt" ] && lists+=(windows)
"$repo/scripts/install-packages.sh" "${lists[@]}"

stage() { echo; echo "=== $* ==="; }

stage "Linux build (Debug)"
configure_and_build "$repo/build" Debug

stage "Linux tests"
ctest --test-dir "$repo/build" -j "$jobs" --output-on-failure --timeout 600

if [ -x "$repo/scripts/test-tsan.sh" ]; then
    stage "Threaded tests under ThreadSanitizer"
    "$repo/scripts/test-tsan.sh"
fi

if [ -x "$repo/scripts/test-fuzz.sh" ]; then
    stage "Fuzzing the saved-state readers"
    "$repo/scripts/test-fuzz.sh"
fi

stage "Editor screenshots in real windows (Xvfb, openbox)"
"$repo/scripts/test-screenshots.sh" "$repo/build"

stage "Main job (the README's first command)"
"$repo/scripts/run-main.sh"

if [ -x "$repo/scripts/test-windows.sh" ]; then
    stage "Windows build and tests under Wine"
    "$repo/scripts/test-windows.sh"
fi

stage "All tests passed"

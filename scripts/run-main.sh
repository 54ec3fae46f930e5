#!/usr/bin/env bash
# Builds the Aurelith VST3 (Release, Linux and, where the cross tools are installed, Windows)
# and the test host, then runs the plug-in through the host's VST3 interface as a session would:
# a generated mix plays while a generated reference loads, the monitor flips to REF, and the
# measurements of both, the reference's cutoff and the matched playback gain are printed.
# Extra arguments go to the host instead (see: aurelith-host --help), for example
#   scripts/run-main.sh --compare my-reference.flac --input my-mix.wav
#
# CI's test run hands over the builds its tests already made, so that JUCE is not compiled
# again in another configuration:
#   AURELITH_MAIN_BUILD          a configured Linux build folder with the test host; only its
#                                plug-in and host are brought up to date, its options stay
#   AURELITH_MAIN_WINDOWS_BUILD  a built Windows folder whose bundle is reported as it is
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo"

"$repo/scripts/install-packages.sh" build windows

if [ -n "${AURELITH_MAIN_BUILD:-}" ]; then
    dir="$AURELITH_MAIN_BUILD"
    cmake --build "$dir" -j "$jobs" --target Aurelith_VST3 aurelith-host
else
    dir="$repo/build-release"
    # The options are named every time: the folder may have been configured otherwise before.
    configure_and_build "$dir" Release -DAURELITH_BUILD_TESTS=OFF -DAURELITH_BUILD_BENCH=OFF \
        -DAURELITH_BUILD_TOOLS=ON -- Aurelith_VST3 aurelith-host
fi

# The Windows x86-64 bundle, for the users who mix on Windows.
if [ -n "${AURELITH_MAIN_WINDOWS_BUILD:-}" ]; then
    win_dir="$AURELITH_MAIN_WINDOWS_BUILD"
else
    win_dir="$repo/build-win"
    mkdir -p "$win_dir"
    BUILD_TYPE=Release TOOLS=OFF "$repo/scripts/build-windows.sh" "$win_dir" \
        > "$win_dir/build.log" 2>&1 || { tail -n 40 "$win_dir/build.log"; exit 1; }
fi

# The bundle of the folder's configuration (Release here; Checked in CI).
find_bundle() {
    local path
    path="$(bundle_path "$1")"
    if [ ! -d "$path" ]; then
        echo "error: no $path" >&2
        return 1
    fi
    echo "$path"
}

bundle="$(find_bundle "$dir")"
win_bundle="$(find_bundle "$win_dir")"
host="$(find "$dir/tools" -type f -name aurelith-host -perm -u+x | head -n 1)"

echo
echo "Aurelith.vst3 (Linux): $bundle"
echo "Aurelith.vst3 (Windows x86-64): $win_bundle"
echo
if [ $# -gt 0 ]; then
    exec "$host" "$bundle" "$@"
fi
exec "$host" "$bundle" --info --layouts --params --compare

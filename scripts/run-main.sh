#!/usr/bin/env bash
# Builds the Aurelith VST3 (Release, Linux and, where the cross tools are installed, Windows)
# and the test host, then runs the plug-in through the host's VST3 interface as a session would:
# a generated mix plays while a generated reference loads, the monitor flips to REF, and the
# measurements of both, the reference's cutoff and the matched playback gain are printed.
# Extra arguments go to the host instead (see: aurelith-host --help), for example
#   scripts/run-main.sh --compare my-reference.flac --input my-mix.wav
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo"

"$repo/scripts/install-packages.sh" build windows

dir="$repo/build-release"
configure_and_build "$dir" Release -DAURELITH_BUILD_TESTS=OFF -DAURELITH_BUILD_BENCH=OFF -- Aurelith_VST3 aurelith-host

# The Windows x86-64 bundle, for the users who mix on Windows.
mkdir -p "$repo/build-win"
JOBS="$jobs" BUILD_TYPE=Release CMAKE_ARGS="-DAURELITH_BUILD_TOOLS=OFF" "$repo/scripts/build-windows.sh" "$repo/build-win" \
    > "$repo/build-win/build.log" 2>&1 || { tail -n 40 "$repo/build-win/build.log"; exit 1; }

bundle="$dir/processor/Aurelith_artefacts/Release/VST3/Aurelith.vst3"
host="$(find "$dir/tools" -type f -name aurelith-host -perm -u+x | head -n 1)"

echo
echo "Aurelith.vst3 (Linux): $bundle"
echo "Aurelith.vst3 (Windows x86-64): $repo/build-win/processor/Aurelith_artefacts/Release/VST3/Aurelith.vst3"
echo
if [ $# -gt 0 ]; then
    exec "$host" "$bundle" "$@"
fi
exec "$host" "$bundle" --info --layouts --params --compare

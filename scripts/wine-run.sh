#!/usr/bin/env bash
# Runs a Windows program under Wine: the cross build's CMAKE_CROSSCOMPILING_EMULATOR,
# so ctest runs Windows test programs with it.
#
# Usage: scripts/wine-run.sh program.exe [arguments...]
#   WINEPREFIX  default: "wine-prefix" in the build folder that holds the program
#               (the nearest parent folder with a CMakeCache.txt), else in the
#               current folder; a private 64-bit prefix, made on first use.
#   WINEDEBUG   default: -all
#
# Without an X display the program runs under xvfb-run: JUCE's message thread
# needs a window, and Wine cannot create one without a display.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 program.exe [arguments...]" >&2
    exit 2
fi

find_build_folder() {
    local dir
    dir="$(cd "$(dirname "$1")" && pwd)"
    while [[ "$dir" != "/" ]]; do
        if [[ -f "$dir/CMakeCache.txt" ]]; then
            echo "$dir"
            return 0
        fi
        dir="$(dirname "$dir")"
    done
    pwd
}

if [[ -z "${WINEPREFIX:-}" ]]; then
    WINEPREFIX="$(find_build_folder "$1")/wine-prefix"
fi
export WINEPREFIX
export WINEARCH=win64
# No Mono or Gecko installer prompts: the programs need neither.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"

wine_program="$(command -v wine || command -v wine64 || true)"
if [[ -z "$wine_program" && -x /usr/lib/wine/wine64 ]]; then
    wine_program=/usr/lib/wine/wine64
fi
if [[ -z "$wine_program" ]]; then
    echo "error: Wine is not installed (apt-get install wine wine64)" >&2
    exit 1
fi

# Runs in one prefix take turns: Wine's desktop process lives on the X display
# of the run that started it, so two runs on two virtual displays would pull it
# from under each other. Each run waits for the prefix's wineserver to end, so
# nothing of it outlives its display. The first start in a new prefix builds the
# prefix (about 10 s).
mkdir -p "$(dirname "$WINEPREFIX")"
run_in_prefix='"$0" "$@"; status=$?; wineserver -w 2> /dev/null; exit $status'

if [[ -z "${DISPLAY:-}" ]]; then
    if ! command -v xvfb-run > /dev/null; then
        echo "error: no X display and no xvfb-run (apt-get install xvfb xauth)" >&2
        exit 1
    fi
    exec flock "$WINEPREFIX.lock" \
        xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
        sh -c "$run_in_prefix" "$wine_program" "$@"
fi
exec flock "$WINEPREFIX.lock" sh -c "$run_in_prefix" "$wine_program" "$@"

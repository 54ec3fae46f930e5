#!/usr/bin/env bash
# Runs a Windows program under Wine: the cross build's CMAKE_CROSSCOMPILING_EMULATOR, so ctest
# runs the Windows test programs with it.
#
# Usage: scripts/wine-run.sh program.exe [arguments...]
#        scripts/wine-run.sh --start-session BUILD_FOLDER
#        scripts/wine-run.sh --stop-session BUILD_FOLDER
#
#   WINEPREFIX  default: "wine-prefix" in the build folder that holds the program (the nearest
#               parent folder with a CMakeCache.txt), else in the current folder; a private
#               64-bit prefix, made on first use (about 10 s).
#   WINEDEBUG   default: -all
#
# JUCE's message thread needs a window, and Wine cannot make one without an X display, so
# without DISPLAY the program gets a virtual one (Xvfb).
#
# A single run starts its own Xvfb and Wine server and waits for both to end (a few seconds).
# Many runs (ctest) are much quicker inside a session: --start-session starts one Xvfb and one
# persistent Wine server for the build folder's prefix, every run in that prefix then uses them
# and may run in parallel, and --stop-session ends both.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 program.exe [arguments...] | --start-session DIR | --stop-session DIR" >&2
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

mode=run
case "$1" in
    --run-in-prefix)
        mode=run-in-prefix
        shift
        ;;
    --start-session|--stop-session)
        mode="${1#--}"
        if [[ $# -ne 2 ]]; then
            echo "usage: $0 $1 BUILD_FOLDER" >&2
            exit 2
        fi
        WINEPREFIX="${WINEPREFIX:-$(cd "$2" && pwd)/wine-prefix}"
        ;;
    *)
        WINEPREFIX="${WINEPREFIX:-$(find_build_folder "$1")/wine-prefix}"
        ;;
esac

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

session_file="$WINEPREFIX.session"
lock_file="$WINEPREFIX.lock"
mkdir -p "$(dirname "$WINEPREFIX")"

# Builds the prefix once; parallel first runs wait for it instead of racing. A crashing program
# gets a backtrace on stderr and ends, instead of waiting for someone to close Wine's crash
# dialog.
initialise_prefix() {
    local ready="$WINEPREFIX/.aurelith-ready"
    if [[ -f "$ready" ]]; then
        return 0
    fi
    (
        flock 9
        if [[ ! -f "$ready" ]]; then
            "$wine_program" wineboot --init > /dev/null 2>&1 || true
            "$wine_program" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
                > /dev/null 2>&1
            wineserver -w 2> /dev/null || true
            touch "$ready"
        fi
    ) 9> "$lock_file"
}

# The session's display when its Xvfb is still running; empty otherwise.
session_display() {
    local display pid
    if [[ -f "$session_file" ]]; then
        read -r display pid < "$session_file" || return 0
        if [[ "$pid" == "none" ]] || { [[ -n "$pid" ]] && kill -0 "$pid" 2> /dev/null; }; then
            echo "$display"
        fi
    fi
}

case "$mode" in
start-session)
    if [[ -n "$(session_display)" ]]; then
        echo "a Wine session is already running for $WINEPREFIX"
        exit 0
    fi
    initialise_prefix
    display="${DISPLAY:-}"
    xvfb_pid=""
    if [[ -z "$display" ]]; then
        number=90
        while [[ -e "/tmp/.X$number-lock" || -e "/tmp/.X11-unix/X$number" ]]; do
            number=$((number + 1))
        done
        setsid Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp > /dev/null 2>&1 < /dev/null &
        xvfb_pid=$!
        for _ in $(seq 100); do
            [[ -e "/tmp/.X11-unix/X$number" ]] && break
            sleep 0.1
        done
        display=":$number"
    fi
    # A persistent server keeps Wine's desktop and services up between the runs; they start
    # here, away from any test's output.
    DISPLAY="$display" wineserver -p > /dev/null 2>&1 < /dev/null
    DISPLAY="$display" "$wine_program" wineboot > /dev/null 2>&1 < /dev/null || true
    echo "$display ${xvfb_pid:-none}" > "$session_file"
    echo "Wine session for $WINEPREFIX on display $display"
    ;;
stop-session)
    if [[ -f "$session_file" ]]; then
        read -r display pid < "$session_file" || true
        wineserver -k 2> /dev/null || true
        wineserver -w 2> /dev/null || true
        if [[ -n "${pid:-}" && "$pid" != "none" ]] && kill -0 "$pid" 2> /dev/null; then
            kill "$pid" 2> /dev/null || true
        fi
        rm -f "$session_file"
    fi
    ;;
run)
    display="$(session_display)"
    if [[ -n "$display" ]]; then
        export DISPLAY="$display"
        exec "$0" --run-in-prefix "$@"
    fi

    initialise_prefix

    # Without a session, runs in one prefix take turns: Wine's desktop process lives on the X
    # display of the run that started it, so two runs on two virtual displays would pull it
    # from under each other. Each run waits for the Wine server to end, so nothing of it
    # outlives its display.
    export AURELITH_WINE_WAIT_FOR_SERVER=1
    if [[ -z "${DISPLAY:-}" ]]; then
        if ! command -v xvfb-run > /dev/null; then
            echo "error: no X display and no xvfb-run (apt-get install xvfb xauth)" >&2
            exit 1
        fi
        exec flock "$lock_file" \
            xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
            "$0" --run-in-prefix "$@"
    fi
    exec flock "$lock_file" "$0" --run-in-prefix "$@"
    ;;
run-in-prefix)
    # The build hands its programs Linux paths (ctest arguments, the tests' TMP, AURELITH_*
    # settings); Wine shows the Linux file system as drive Z:, so those become Z:\... paths.
    to_windows_path() {
        local path="${1//\//\\}"
        printf 'Z:%s' "$path"
    }
    for name in TMP TEMP $(compgen -e | grep '^AURELITH_' || true); do
        value="${!name:-}"
        if [[ "$value" == /* ]]; then
            export "$name=$(to_windows_path "$value")"
        fi
    done
    program="$1"
    shift
    arguments=()
    for argument in "$@"; do
        if [[ "$argument" == /* && -d "$(dirname "$argument")" ]]; then
            argument="$(to_windows_path "$argument")"
        fi
        arguments+=("$argument")
    done
    set -- "$program" ${arguments[@]+"${arguments[@]}"}

    # Wine can end a program that crashed with exit status 0, after printing its backtrace: a
    # crash must never pass, so the status follows Wine's report.
    error_log="$(mktemp)"
    trap 'rm -f "$error_log"' EXIT
    # Standard error goes through a file, not a pipe: Wine's own processes (services, desktop)
    # can inherit it and would hold a pipe open long after the program ended.
    set +e
    "$wine_program" "$@" 2> "$error_log"
    status=$?
    set -e
    cat "$error_log" >&2
    if [[ "${AURELITH_WINE_WAIT_FOR_SERVER:-0}" == 1 ]]; then
        wineserver -w 2> /dev/null || true
    fi
    if [[ $status == 0 ]] && grep -q "^wine: Unhandled" "$error_log"; then
        echo "wine-run: the program crashed" >&2
        status=1
    fi
    exit $status
    ;;
esac

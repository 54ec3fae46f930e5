#!/usr/bin/env bash
# Load time of a ten-minute stereo 44.1 kHz WAV into a 48 kHz session (decode, resample, write the
# decoded file, measure loudness, dynamics and spectrum) and the peak memory, measured beside
# ffmpeg's EBU R128 loudness and true-peak measurement of the same file in the same run. ffmpeg
# only measures; Aurelith also converts and writes. A one-minute file shows whether the memory
# stays flat in the file's length.
#
# Usage: bench/load-time.sh [RUNS]   (default 3; the best run of each counts)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

runs="${1:-3}"
dir="${AURELITH_BENCH_BUILD:-$repo/build-bench}"
configure_and_build "$dir" Release -DAURELITH_BUILD_TESTS=OFF -DAURELITH_BUILD_BENCH=OFF -- aurelith-loadbench > /dev/null

work="$dir/load-time"
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp" # the decoded file goes here, not into the user's temporary folder

make_source() # seconds file
{
    [ -f "$2" ] || sox -q -n -r 44100 -c 2 -b 16 "$2" synth "$1" pinknoise vol 0.5 fade 0 "$1" 1
}

# Runs a command under GNU time; prints "wall_seconds peak_kib".
measure()
{
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > "$work/out.txt" 2>&1 \
        || { cat "$work/out.txt"; return 1; }
    cat "$work/time.txt"
}

best_of() # runs command...: the run with the least wall time
{
    local n="$1"; shift
    for _ in $(seq "$n"); do measure "$@"; done | sort -n | head -1
}

loadbench="$dir/tools/loadbench/aurelith-loadbench"
ten="$work/ten-minutes-44k1.wav"
one="$work/one-minute-44k1.wav"
make_source 600 "$ten"
make_source 60 "$one"

read -r aurelith_s aurelith_kib < <(best_of "$runs" "$loadbench" "$ten" 48000)
read -r ffmpeg_s ffmpeg_kib < <(best_of "$runs" ffmpeg -nostdin -nostats -i "$ten" -af ebur128=peak=true -f null -)
read -r short_s short_kib < <(best_of 1 "$loadbench" "$one" 48000)

echo "file: 600 s, stereo, 44100 Hz, 16-bit WAV into a 48000 Hz session; best of $runs runs"
printf "aurelith load (decode+resample+write+measure): %7.2f s   peak RSS %7.1f MiB\n" "$aurelith_s" "$(awk "BEGIN { print $aurelith_kib / 1024 }")"
printf "ffmpeg ebur128=peak=true (measure only):      %7.2f s   peak RSS %7.1f MiB\n" "$ffmpeg_s" "$(awk "BEGIN { print $ffmpeg_kib / 1024 }")"
printf "ratio aurelith / ffmpeg:                       %7.2f\n" "$(awk "BEGIN { print $aurelith_s / $ffmpeg_s }")"
printf "aurelith, 60 s file:                           %7.2f s   peak RSS %7.1f MiB\n" "$short_s" "$(awk "BEGIN { print $short_kib / 1024 }")"

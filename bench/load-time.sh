#!/usr/bin/env bash
# Load time of a ten-minute stereo 44.1 kHz file into a 48 kHz session (decode, resample, write the
# decoded file, measure loudness, dynamics and spectrum) beside ffmpeg's EBU R128 loudness and
# true-peak measurement of the same file, for a WAV, a FLAC and an MP3 source; and the peak memory
# of a thirty-minute load, which must stay flat in the file's length. ffmpeg only measures;
# Aurelith also converts and writes.
#
# The two programs run as interleaved pairs (aurelith, ffmpeg, aurelith, ffmpeg ...), so a busy
# machine slows both alike; each pair gives a ratio, and the median ratio per format is the figure.
#
# Usage: bench/load-time.sh [PAIRS]   (default 5, at least 5 for a figure worth quoting)
#   AURELITH_BENCH_CPUS   pins both programs to these CPUs (a taskset list such as "6,7")
#   AURELITH_BENCH_BUILD  build folder (default build-bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

pairs="${1:-5}"
dir="${AURELITH_BENCH_BUILD:-$repo/build-bench}"
# The options are named as scripts/run-bench.sh names them: the two share the folder.
configure_and_build "$dir" Release -DAURELITH_BUILD_BENCH=ON -DAURELITH_BUILD_TESTS=OFF -DAURELITH_BUILD_TOOLS=ON \
    -- aurelith-loadbench > /dev/null

work="$dir/load-time"
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp" # the decoded file goes here, not into the user's temporary folder

pin=()
if [ -n "${AURELITH_BENCH_CPUS:-}" ]; then
    pin=(taskset -c "$AURELITH_BENCH_CPUS")
fi

make_wav() # seconds file
{
    [ -f "$2" ] || sox -q -n -r 44100 -c 2 -b 16 "$2" synth "$1" pinknoise vol 0.5 fade 0 "$1" 1
}

make_from_wav() # wav file
{
    [ -f "$2" ] || case "$2" in
        *.flac) flac --silent -o "$2" "$1" ;;
        *.mp3) lame --quiet -b 256 "$1" "$2" ;;
    esac
}

# Runs a command under GNU time; prints "wall_seconds peak_kib".
measure()
{
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "${pin[@]}" "$@" > "$work/out.txt" 2>&1 \
        || { cat "$work/out.txt" >&2; return 1; }
    cat "$work/time.txt"
}

median() # reads numbers, one a line
{
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

loadbench="$dir/tools/loadbench/aurelith-loadbench"
ten="$work/ten-minutes-44k1"
thirty="$work/thirty-minutes-44k1.wav"
make_wav 600 "$ten.wav"
make_from_wav "$ten.wav" "$ten.flac"
make_from_wav "$ten.wav" "$ten.mp3"
make_wav 1800 "$thirty"

echo "ten-minute stereo 44100 Hz source into a 48000 Hz session; $pairs interleaved pairs per format${pin:+, pinned to CPUs $AURELITH_BENCH_CPUS}"
printf "%-6s %12s %12s %14s %18s %14s\n" format "aurelith s" "ffmpeg s" "median ratio" "ratio range" "aurelith MiB"

for format in wav flac mp3; do
    file="$ten.$format"
    : > "$work/pairs.txt"

    for _ in $(seq "$pairs"); do
        read -r aurelith_s aurelith_kib < <(measure "$loadbench" "$file" 48000)
        read -r ffmpeg_s _ < <(measure ffmpeg -nostdin -nostats -i "$file" -af ebur128=peak=true -f null -)
        echo "$aurelith_s $ffmpeg_s $(awk "BEGIN { print $aurelith_s / $ffmpeg_s }") $aurelith_kib" >> "$work/pairs.txt"
    done

    printf "%-6s %12.2f %12.2f %14.3f %8.3f - %-7.3f %14.1f\n" "$format" \
        "$(cut -d' ' -f1 "$work/pairs.txt" | median)" \
        "$(cut -d' ' -f2 "$work/pairs.txt" | median)" \
        "$(cut -d' ' -f3 "$work/pairs.txt" | median)" \
        "$(cut -d' ' -f3 "$work/pairs.txt" | sort -g | head -1)" \
        "$(cut -d' ' -f3 "$work/pairs.txt" | sort -g | tail -1)" \
        "$(awk '{ if ($4 > m) m = $4 } END { print m / 1024 }' "$work/pairs.txt")"
done

read -r long_s long_kib < <(measure "$loadbench" "$thirty" 48000)
printf "thirty-minute WAV load: %.2f s, peak RSS %.1f MiB (goal: at most 16 MiB)\n" "$long_s" "$(awk "BEGIN { print $long_kib / 1024 }")"

#!/usr/bin/env bash
# Load time of a ten- and a thirty-minute stereo 44.1 kHz file into a 48 kHz session (decode,
# resample, write the decoded file, measure loudness, dynamics and spectrum) beside ffmpeg's EBU
# R128 loudness and true-peak measurement of the same file, for every format a reference can be:
# WAV, AIFF, FLAC, MP3 (320 kbit/s) and Ogg Vorbis (quality 6); and the peak memory of each load,
# which must stay flat in the file's length: the process's peak less what constructing and
# preparing the processor added before the load began (its FIFO rings, written at construction so
# that the audio thread never faults on them), with the whole process's peak beside it. ffmpeg only measures; Aurelith
# also converts and writes.
#
# The two programs run as interleaved pairs (aurelith, ffmpeg, aurelith, ffmpeg ...), so a busy
# machine slows both alike; each pair gives a ratio, and the median ratio per file is the figure.
#
# Usage: bench/load-time.sh [PAIRS]   (default 5, at least 5 for a figure worth quoting)
#   AURELITH_BENCH_CPUS     pins both programs to these CPUs (a taskset list such as "6,7")
#   AURELITH_BENCH_BUILD    build folder (default build-bench)
#   AURELITH_BENCH_FORMATS  the formats to run (default "wav aiff flac mp3 ogg")
#   AURELITH_BENCH_MINUTES  the lengths to run (default "10 30")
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
        *.aiff) sox -q "$1" "$2" ;;
        *.flac) flac --silent -o "$2" "$1" ;;
        *.mp3) lame --quiet -b 320 "$1" "$2" ;;
        *.ogg) oggenc --quiet -q 6 -o "$2" "$1" ;;
    esac
}

# Runs a command under GNU time; prints "wall_seconds peak_kib".
measure()
{
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "${pin[@]}" "$@" > "$work/out.txt" 2>&1 \
        || { cat "$work/out.txt" >&2; return 1; }
    cat "$work/time.txt"
}

# What constructing and preparing the processor added to the peak, as the load bench printed it.
processor_kib()
{
    awk '/^processor_kib/ { print $2 }' "$work/out.txt"
}

median() # reads numbers, one a line
{
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

loadbench="$dir/tools/loadbench/aurelith-loadbench"
formats="${AURELITH_BENCH_FORMATS:-wav aiff flac mp3 ogg}"
lengths="${AURELITH_BENCH_MINUTES:-10 30}"

echo "stereo 44100 Hz sources into a 48000 Hz session; $pairs interleaved pairs per file${pin:+, pinned to CPUs $AURELITH_BENCH_CPUS}"
printf "%-6s %7s %12s %12s %14s %18s %10s %13s\n" format minutes "aurelith s" "ffmpeg s" "median ratio" "ratio range" "load MiB" "process MiB"

for minutes in $lengths; do
    base="$work/$minutes-minutes-44k1"
    make_wav $((minutes * 60)) "$base.wav"

    for format in $formats; do
        file="$base.$format"
        make_from_wav "$base.wav" "$file"
        : > "$work/pairs.txt"

        for _ in $(seq "$pairs"); do
            read -r aurelith_s aurelith_kib < <(measure "$loadbench" "$file" 48000)
            load_kib=$((aurelith_kib - $(processor_kib)))
            read -r ffmpeg_s _ < <(measure ffmpeg -nostdin -nostats -i "$file" -af ebur128=peak=true -f null -)
            echo "$aurelith_s $ffmpeg_s $(awk "BEGIN { print $aurelith_s / $ffmpeg_s }") $aurelith_kib $load_kib" >> "$work/pairs.txt"
        done

        printf "%-6s %7d %12.2f %12.2f %14.3f %8.3f - %-7.3f %10.1f %13.1f\n" "$format" "$minutes" \
            "$(cut -d' ' -f1 "$work/pairs.txt" | median)" \
            "$(cut -d' ' -f2 "$work/pairs.txt" | median)" \
            "$(cut -d' ' -f3 "$work/pairs.txt" | median)" \
            "$(cut -d' ' -f3 "$work/pairs.txt" | sort -g | head -1)" \
            "$(cut -d' ' -f3 "$work/pairs.txt" | sort -g | tail -1)" \
            "$(awk '{ if ($5 > m) m = $5 } END { print m / 1024 }' "$work/pairs.txt")" \
            "$(awk '{ if ($4 > m) m = $4 } END { print m / 1024 }' "$work/pairs.txt")"
    done
done

echo "goals: every median ratio at most 0.5, every load at most 16 MiB of its own"

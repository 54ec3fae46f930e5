#!/usr/bin/env bash
# Fuzzes the saved-state restore and the analysis blob readers with libFuzzer, under
# AddressSanitizer (with leak checks) and UndefinedBehaviorSanitizer, for a bounded time:
# AURELITH_FUZZ_SECONDS, 60 by default. Seeds are real saved states written by the build itself;
# inputs the fuzzer finds are kept in build-fuzz/fuzz-corpus between runs. Fails on any crash,
# leak, sanitizer report, or an input that takes longer than 10 s.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$repo/build-fuzz"
seconds="${AURELITH_FUZZ_SECONDS:-60}"
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"

# -O1 with line tables only: enough for the sanitizers' reports, and much quicker to compile.
configure_and_build "$dir" RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DAURELITH_BUILD_TOOLS=OFF -DAURELITH_BUILD_BENCH=OFF \
    -- state_fuzzer state_fuzz_seeds

seeds="$dir/fuzz-seeds"
corpus="$dir/fuzz-corpus"
artifacts="$dir/fuzz-artifacts"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$artifacts" "$dir/fuzz-tmp"

# The plug-in's decoded-reference folder lives under TMPDIR; keep it inside the build.
export TMPDIR="$dir/fuzz-tmp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

"$dir/tests/fuzz/state_fuzz_seeds" "$seeds"

"$dir/tests/fuzz/state_fuzzer" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" \
    "$corpus" "$seeds"

#!/usr/bin/env bash
# Builds the benchmarks (Release, in a build folder of their own) and runs them. Each benchmark
# runs a plain baseline in the same run, so its figures read as ratios. Arguments go to Google
# Benchmark, for example
#   scripts/run-bench.sh --benchmark_filter=ProcessBlock
#
#   AURELITH_BENCH_BUILD  build folder (default: build-bench in the repo, shared with
#                         bench/load-time.sh)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$repo/scripts/install-packages.sh" build

dir="${AURELITH_BENCH_BUILD:-$repo/build-bench}"
# The options are named every time: another command may have configured the folder otherwise.
configure_and_build "$dir" Release -DAURELITH_BUILD_BENCH=ON -DAURELITH_BUILD_TESTS=OFF -DAURELITH_BUILD_TOOLS=ON \
    -- aurelith_bench

exec "$dir/bench/aurelith_bench" "$@"

# Shared settings for the build scripts (sourced, not run).
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Parallel jobs of every build and ctest run: AURELITH_JOBS, else the number of cores.
jobs="${AURELITH_JOBS:-$(nproc)}"

# ccache hits across clones of the repo in other folders (CI clones afresh).
export CCACHE_BASEDIR="$repo"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="time_macros,include_file_mtime,include_file_ctime"

# The VST3 bundle of a configured build folder, for its build type unless one is given. Prints the
# path whether or not the bundle has been built.
bundle_path() # build-dir [build-type]
{
    local dir="$1" type="${2:-}"
    [ -n "$type" ] || type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt")"
    echo "$dir/processor/Aurelith_artefacts/$type/VST3/Aurelith.vst3"
}

configure_and_build() # build-dir build-type [cmake args...] -- [targets...]
{
    local dir="$1" type="$2"
    shift 2
    local cmake_args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    targets=("$@")
    mkdir -p "$dir"
    cmake -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${cmake_args[@]}" > "$dir/configure.log" 2>&1 \
        || { cat "$dir/configure.log"; return 1; }
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
    else
        cmake --build "$dir" -j "$jobs"
    fi
}

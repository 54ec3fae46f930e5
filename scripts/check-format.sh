#!/usr/bin/env bash
# Checks that every C++ file of ours is formatted as .clang-format says (JUCE's files and build
# folders are not ours), then that no folder includes from a layer above it
# (scripts/check-layers.sh). --fix formats them in place instead.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo"

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2> "$log"; then
    grep -o '^[^:]*\.\(cpp\|h\|c\)' "$log" | sort -u | sed 's/^/not formatted: /'
    echo "run scripts/check-format.sh --fix"
    exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
"$repo/scripts/check-layers.sh"

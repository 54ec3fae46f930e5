#!/usr/bin/env bash
# Builds everything and runs every test, stage by stage: the formatting check, the Linux build
# with its unit, end-to-end and DAW tests, the threaded tests under ThreadSanitizer, fuzzing of
# the saved-state readers, the Windows build with its tests under Wine, the editor in real
# windows under Xvfb from both builds (the Linux one and the Windows one under Wine), and the
# main job (the README's first command). Installs what it needs with
# apt-get first. Prints each stage's wall time.
#
# The tests build one configuration per compiler, "Checked" (optimised, JUCE's assertions and
# leak checks on); the main job then reuses the Linux and Windows builds that the tests made
# instead of compiling JUCE again in a Release configuration of its own.
#
# A stage is a script in scripts/; to add one, add a line to the table below. Every stage is
# required: a missing or non-executable stage script fails the run before anything is built.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo"

# title | script | environment (NAME=value, space-separated)
stages=(
    "Formatting (clang-format) and layers|check-format.sh|"
    "Linux build and tests (Checked)|test-linux.sh|"
    "Threaded tests under ThreadSanitizer|test-tsan.sh|"
    "Fuzzing the saved-state readers|test-fuzz.sh|"
    "Windows build and tests under Wine (Checked)|test-windows.sh|"
    "Live editor windows (Xvfb; Windows under Wine)|test-screenshots.sh|AURELITH_SCREENSHOTS_WINDOWS_BUILD=$repo/build-win-checked"
    "Main job (the README's first command)|run-main.sh|AURELITH_MAIN_BUILD=$repo/build AURELITH_MAIN_WINDOWS_BUILD=$repo/build-win-checked"
)

missing=0
for entry in "${stages[@]}"; do
    IFS='|' read -r _ script _ <<< "$entry"
    if [ ! -f "$repo/scripts/$script" ]; then
        echo "error: stage script scripts/$script is missing" >&2
        missing=1
    elif [ ! -x "$repo/scripts/$script" ]; then
        echo "error: stage script scripts/$script is not executable (chmod +x, and commit the mode)" >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ] || exit 1

lists=(build test windows)
"$repo/scripts/install-packages.sh" "${lists[@]}"

format_seconds() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

summary=()
run_start=$SECONDS
for entry in "${stages[@]}"; do
    IFS='|' read -r title script environment <<< "$entry"
    echo
    echo "=== $title ==="
    stage_start=$SECONDS
    status=0
    # shellcheck disable=SC2086
    env $environment "$repo/scripts/$script" || status=$?
    elapsed=$((SECONDS - stage_start))
    summary+=("$(printf '%-48s %8s' "$title" "$(format_seconds $elapsed)")")
    echo "--- $title: $(format_seconds $elapsed)"
    if [ "$status" -ne 0 ]; then
        echo
        printf '%s\n' "${summary[@]}"
        echo "FAILED: $title (exit status $status)" >&2
        exit "$status"
    fi
done

echo
echo "=== Wall time per stage ==="
printf '%s\n' "${summary[@]}"
printf '%-48s %8s\n' "Total" "$(format_seconds $((SECONDS - run_start)))"
echo
echo "=== All tests passed ==="

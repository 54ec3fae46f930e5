#!/usr/bin/env bash
# Checks that each folder includes only from the layers below it: the measuring code knows
# nothing of the plug-in, and neither it, the plug-in's processor nor the operating-system layer
# knows the window. Scans the folders themselves, so a file not yet added to git is checked too.
# Run by scripts/check-format.sh. Usage: scripts/check-layers.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo"

# folder | folders it must not include from (space-separated)
rules=(
    "analysis|processor ui"
    "platform|ui"
    "processor|ui"
)

failed=0
for rule in "${rules[@]}"; do
    IFS='|' read -r folder forbidden <<< "$rule"
    for layer in $forbidden; do
        if grep -rnE --include='*.cpp' --include='*.h' \
            "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]${layer}/" "$folder"; then
            echo "error: $folder/ must not include from $layer/ (the lines above)" >&2
            failed=1
        fi
    done
done
[ "$failed" -eq 0 ] || exit 1
echo "layers: analysis/ includes neither processor/ nor ui/; platform/ and processor/ do not include ui/"

#!/usr/bin/env bash
# Opens the plug-in's editor in real windows through the test host, under Xvfb with a window
# manager (a JUCE 7 window in a program that is not a JUCE application dies on a bare Xvfb),
# while the mix plays and a reference loads: both pages in both languages, at the opening size
# and at the smallest. Checks that every capture has the editor's size and is not blank, and
# keeps the PNGs in BUILD_DIR/screenshots as artefacts. --update-docs also copies the opening-size
# captures to docs/screenshots for the README.
# Usage: scripts/test-screenshots.sh [BUILD_DIR] [--update-docs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$repo/build"
update_docs=0
for arg in "$@"; do
    case "$arg" in
        --update-docs) update_docs=1 ;;
        *) dir="$arg" ;;
    esac
done

configure_and_build "$dir" Checked \
    -DAURELITH_BUILD_TESTS=ON -DAURELITH_BUILD_TOOLS=ON -DAURELITH_BUILD_BENCH=ON -- aurelith-host Aurelith_VST3
host="$dir/tools/host/aurelith-host"
bundle="$(find "$dir/processor/Aurelith_artefacts" -maxdepth 3 -name Aurelith.vst3 -type d | head -n 1)"
[ -n "$bundle" ] || { echo "no Aurelith.vst3 under $dir" >&2; exit 1; }

shots="$dir/screenshots"
rm -rf "$shots"
mkdir -p "$shots"

# One X session for all captures; the window manager runs beside the host.
session="$shots/session.sh"
cat > "$session" <<SESSION
set -eu
openbox > "$shots/openbox.log" 2>&1 &
wm=\$!
trap 'kill \$wm 2>/dev/null || true' EXIT
sleep 1
for size in 1300x880 1260x800; do
    for language in en th; do
        for page in spectrum dynamics; do
            name="\$language-\$page"
            [ "\$size" = 1300x880 ] || name="\$name-\$size"
            echo "--- \$name"
            "$host" "$bundle" --editor-shot "$shots/\$name.png" --editor-size "\$size" --editor-seconds 5 \\
                --state-set language=\$([ \$language = th ] && echo 1 || echo 0) \\
                --state-set page=\$([ \$page = dynamics ] && echo 1 || echo 0)
        done
    done
done
SESSION

timeout 600 xvfb-run -a -s "-screen 0 2560x1600x24" bash "$session"

failed=0
for png in "$shots"/*.png; do
    name="$(basename "$png" .png)"
    expected="1300x880"
    case "$name" in *-1260x800) expected="1260x800" ;; esac
    size="$(identify -format '%wx%h' "$png")"
    spread="$(convert "$png" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
    if [ "$size" != "$expected" ]; then
        echo "FAIL $name: $size, expected $expected"; failed=1
    elif awk -v s="$spread" 'BEGIN { exit !(s < 0.02) }'; then
        echo "FAIL $name: blank (grey spread $spread)"; failed=1
    else
        echo "ok   $name ($size)"
    fi
done
[ "$(ls "$shots"/*.png | wc -l)" -eq 8 ] || { echo "FAIL: expected 8 captures"; failed=1; }
[ $failed -eq 0 ] || exit 1

if [ $update_docs -eq 1 ]; then
    mkdir -p "$repo/docs/screenshots"
    for name in en-spectrum en-dynamics th-spectrum th-dynamics; do
        cp "$shots/$name.png" "$repo/docs/screenshots/$name.png"
    done
    echo "docs/screenshots updated"
fi
echo "screenshots in $shots"

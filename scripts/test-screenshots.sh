#!/usr/bin/env bash
# Opens the plug-in's editor in real windows through the test host, under Xvfb with a window
# manager (a JUCE 7 window in a program that is not a JUCE application dies on a bare Xvfb),
# while the mix plays and a reference loads: both pages in both languages, at the opening size
# and at the smallest. Checks that every capture has the editor's size and is not blank, and
# keeps the PNGs in BUILD_DIR/screenshots as artefacts. --update-docs also copies the opening-size
# captures to docs/screenshots for the README. --windows WIN_BUILD_DIR also opens the Windows
# bundle through the Windows test host under Wine, which cannot run ImageMagick itself: it holds
# its window open and this script captures it from outside (windows-*.png).
# Usage: scripts/test-screenshots.sh [BUILD_DIR] [--update-docs] [--windows WIN_BUILD_DIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$repo/build"
update_docs=0
win_dir=""
while [ $# -gt 0 ]; do
    case "$1" in
        --update-docs) update_docs=1 ;;
        --windows) win_dir="$(realpath -m "$2")"; shift ;;
        *) dir="$1" ;;
    esac
    shift
done

configure_and_build "$dir" Checked \
    -DAURELITH_BUILD_TESTS=ON -DAURELITH_BUILD_TOOLS=ON -DAURELITH_BUILD_BENCH=ON -- aurelith-host Aurelith_VST3
host="$dir/tools/host/aurelith-host"
bundle="$(find "$dir/processor/Aurelith_artefacts" -maxdepth 3 -name Aurelith.vst3 -type d | head -n 1)"
[ -n "$bundle" ] || { echo "no Aurelith.vst3 under $dir" >&2; exit 1; }

shots="$dir/screenshots"
rm -rf "$shots"
mkdir -p "$shots"

expected_shots=8
win_host="" win_bundle=""
if [ -n "$win_dir" ]; then
    win_host="$win_dir/tools/host/aurelith-host.exe"
    win_bundle="$(find "$win_dir/processor/Aurelith_artefacts" -maxdepth 3 -name Aurelith.vst3 -type d | head -n 1)"
    [ -f "$win_host" ] && [ -n "$win_bundle" ] || { echo "no Windows host or bundle under $win_dir" >&2; exit 1; }
    expected_shots=12
fi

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

# The Windows bundle in the Windows host under Wine: the host prints where its window is and
# holds it open while ImageMagick captures that area of the screen.
if [ -n "$win_host" ]; then
    for language in en th; do
        for page in spectrum dynamics; do
            name="windows-\$language-\$page"
            echo "--- \$name"
            log="$shots/\$name.log"
            "$repo/scripts/wine-run.sh" "$win_host" "$win_bundle" --editor-shot-outside --editor-seconds 8 \\
                --state-set language=\$([ \$language = th ] && echo 1 || echo 0) \\
                --state-set page=\$([ \$page = dynamics ] && echo 1 || echo 0) > "\$log" 2>&1 &
            host=\$!
            for _ in \$(seq 900); do
                grep -q "^editor-shot-ready" "\$log" && break
                kill -0 \$host 2>/dev/null || break
                sleep 0.2
            done
            read -r x y w h < <(grep "^editor-shot-ready" "\$log" | head -n 1 | cut -d' ' -f2- | tr -d '\\r') || true
            if [ -n "\${h:-}" ]; then
                import -silent -window root -crop "\${w}x\${h}+\${x}+\${y}" +repage "$shots/\$name.png"
            else
                echo "\$name: the Windows host never showed its window"; cat "\$log"
            fi
            wait \$host || echo "\$name: the Windows host failed"
        done
    done
fi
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
[ "$(ls "$shots"/*.png | wc -l)" -eq $expected_shots ] || { echo "FAIL: expected $expected_shots captures"; failed=1; }
[ $failed -eq 0 ] || exit 1

if [ $update_docs -eq 1 ]; then
    mkdir -p "$repo/docs/screenshots"
    for name in en-spectrum en-dynamics th-spectrum th-dynamics; do
        cp "$shots/$name.png" "$repo/docs/screenshots/$name.png"
    done
    echo "docs/screenshots updated"
fi
echo "screenshots in $shots"

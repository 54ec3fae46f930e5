#!/usr/bin/env bash
# Opens the plug-in's editor in real windows through the test host, under Xvfb with a window
# manager (a JUCE 7 window in a program that is not a JUCE application dies on a bare Xvfb),
# while the mix plays and a reference loads: both pages in both languages, at the opening size
# and at the smallest. --windows WIN_BUILD_DIR also opens the Windows bundle through the Windows
# test host under Wine. The host holds each window open and this script captures it from outside.
#
# Every window must prove that it is live, not only that it drew a first frame: after the first
# capture (NAME.png) the mix plays on and a second one (NAME-later.png) must differ from it (the
# status and the analysed time move); then the script clicks the other page tab and the other
# language button, as a user does, and a third capture (NAME-switched.png) must show both
# switched. Checks that every capture has the editor's size and is not blank, and keeps the
# PNGs in BUILD_DIR/screenshots as artefacts. --update-docs also copies the opening-size first
# captures to docs/screenshots for the README.
# Usage: scripts/test-screenshots.sh [BUILD_DIR] [--update-docs] [--windows WIN_BUILD_DIR]
#   AURELITH_SCREENSHOTS_WINDOWS_BUILD: WIN_BUILD_DIR when --windows is not given (test-all.sh
#   sets it to the Windows stage's build).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$repo/build"
update_docs=0
win_dir="${AURELITH_SCREENSHOTS_WINDOWS_BUILD:+$(realpath -m "$AURELITH_SCREENSHOTS_WINDOWS_BUILD")}"
while [ $# -gt 0 ]; do
    case "$1" in
        --update-docs) update_docs=1 ;;
        --windows) win_dir="$(realpath -m "$2")"; shift ;;
        *) dir="$1" ;;
    esac
    shift
done

for tool in xvfb-run openbox import xdotool; do
    command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/packages-test.txt)" >&2; exit 1; }
done

configure_and_build "$dir" Checked \
    -DAURELITH_BUILD_TESTS=ON -DAURELITH_BUILD_TOOLS=ON -DAURELITH_BUILD_BENCH=ON -- aurelith-host Aurelith_VST3
host="$dir/tools/host/aurelith-host"
bundle="$(bundle_path "$dir")"
[ -d "$bundle" ] || { echo "no Aurelith.vst3 under $dir" >&2; exit 1; }

shots="$dir/screenshots"
rm -rf "$shots"
mkdir -p "$shots"

win_host="" win_bundle=""
if [ -n "$win_dir" ]; then
    win_host="$win_dir/tools/host/aurelith-host.exe"
    win_bundle="$(bundle_path "$win_dir")"
    [ -f "$win_host" ] && [ -d "$win_bundle" ] || { echo "no Windows host or bundle under $win_dir" >&2; exit 1; }
fi

# The header's page tabs and language buttons, relative to the editor's top-left corner, as
# "LEFT TOP WIDTH HEIGHT" with LEFT counted from the editor's right edge (the header lays them out
# from the right): what the script clicks and where it looks for the lit one.
spectrum_tab="382 16 124 40"
dynamics_tab="258 16 124 40"
english_button="118 16 52 40"
thai_button="66 16 52 40"
# The top of the side panel, with the mix's loudness and analysed time: its size, and its left
# and top edges (the left one counted from the editor's right edge).
side_panel_width=280 side_panel_height=200 side_panel_right=294 side_panel_top=128
# How long the mix plays before the first capture, and between the captures.
play_seconds=5
between_seconds=1.5

# One X session for all windows; the window manager runs beside the host.
session="$shots/session.sh"
cat > "$session" <<'SESSION'
set -eu
openbox > "$shots/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
# One Wine server on this display for all Windows runs, instead of one started per run.
if [ -n "$win_host" ]; then
    "$repo/scripts/wine-run.sh" --start-session "$win_dir" > /dev/null
    trap 'kill $wm 2>/dev/null || true; "$repo/scripts/wine-run.sh" --stop-session "$win_dir"' EXIT
fi
sleep 1

grab() # name x y w h
{
    import -silent -window root -crop "$4x$5+$2+$3" +repage "$shots/$1.png"
}

click() # x y w h, the editor's screen area; then a button as in the tables above
{
    xdotool mousemove --sync $(($1 + $3 - $5 + $7 / 2)) $(($2 + $6 + $8 / 2)) click 1
    sleep 0.3
}

# Opens one window (the command's host with its bundle), captures it, lets the mix play,
# captures it again, switches page and language and captures it a third time.
shoot() # name size language page hold-seconds command...
{
    local name="$1" size="$2" language="$3" page="$4" hold="$5"
    shift 5
    local log="$shots/$name.log"
    echo "--- $name"
    "$@" --editor-shot-outside --editor-size "$size" --editor-seconds "$play_seconds" --editor-hold "$hold" \
        --state-set language=$([ "$language" = th ] && echo 1 || echo 0) \
        --state-set page=$([ "$page" = dynamics ] && echo 1 || echo 0) > "$log" 2>&1 &
    local host_pid=$!
    for _ in $(seq 900); do
        grep -qs "^editor-shot-ready" "$log" && break
        kill -0 $host_pid 2>/dev/null || break
        sleep 0.2
    done
    local x y w h
    read -r x y w h < <(grep "^editor-shot-ready" "$log" | head -n 1 | cut -d' ' -f2- | tr -d '\r') || true
    if [ -z "${h:-}" ]; then
        echo "$name: the host never showed its window"; cat "$log"
    else
        grab "$name" $x $y $w $h
        sleep "$between_seconds"
        grab "$name-later" $x $y $w $h
        if [ "$page" = spectrum ]; then click $x $y $w $h $dynamics_tab; else click $x $y $w $h $spectrum_tab; fi
        if [ "$language" = en ]; then click $x $y $w $h $thai_button; else click $x $y $w $h $english_button; fi
        # Away from the buttons, so no hover look is captured.
        xdotool mousemove --sync $((x + 4)) $((y + h - 4))
        sleep "$between_seconds"
        grab "$name-switched" $x $y $w $h
    fi
    wait $host_pid || echo "$name: the host failed"
}

for size in 1300x880 1260x800; do
    for language in en th; do
        for page in spectrum dynamics; do
            name="$language-$page"
            [ "$size" = 1300x880 ] || name="$name-$size"
            shoot "$name" "$size" "$language" "$page" 5 "$host" "$bundle"
        done
    done
done

# The Windows bundle in the Windows host under Wine, which is slower to capture.
if [ -n "$win_host" ]; then
    for language in en th; do
        for page in spectrum dynamics; do
            shoot "windows-$language-$page" 1300x880 "$language" "$page" 7 \
                "$repo/scripts/wine-run.sh" "$win_host" "$win_bundle"
        done
    done
fi
SESSION

export shots host bundle win_dir win_host win_bundle repo play_seconds between_seconds
export spectrum_tab dynamics_tab english_button thai_button
timeout 900 xvfb-run -a -s "-screen 0 2560x1600x24" bash "$session"

# How lit a button is in a capture: the mean of red minus blue over its inside (the lit one is
# filled and lettered in orange, the others in greys).
lit() # png width button...
{
    local png="$1" width="$2" left="$3" top="$4" w="$5" h="$6"
    convert "$png" -crop "$((w - 8))x$((h - 8))+$((width - left + 4))+$((top + 4))" +repage \
        -format '%[fx:mean.r-mean.b]' info:
}

# True when the first button of a pair is clearly the lit one.
lit_over() # png width button other
{
    local a b
    a="$(lit "$1" "$2" $3)"
    b="$(lit "$1" "$2" $4)"
    awk -v a="$a" -v b="$b" 'BEGIN { exit !(a > b + 0.05) }'
}

failed=0
fail() { echo "FAIL $*"; failed=1; }

runs=0
for png in "$shots"/*.png; do
    name="$(basename "$png" .png)"
    expected="1300x880"
    case "$name" in *-1260x800*) expected="1260x800" ;; esac
    size="$(identify -format '%wx%h' "$png")"
    spread="$(convert "$png" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
    if [ "$size" != "$expected" ]; then
        fail "$name: $size, expected $expected"
    elif awk -v s="$spread" 'BEGIN { exit !(s < 0.02) }'; then
        fail "$name: blank (grey spread $spread)"
    else
        echo "ok   $name ($size)"
    fi
done

for log in "$shots"/*.log; do
    name="$(basename "$log" .log)"
    [ "$name" != openbox ] || continue
    runs=$((runs + 1))
    run_failed=$failed
    failed=0
    first="$shots/$name.png" later="$shots/$name-later.png" switched="$shots/$name-switched.png"
    for png in "$first" "$later" "$switched"; do
        [ -f "$png" ] || { fail "$name: no $(basename "$png")"; continue 2; }
    done
    width="$(identify -format '%w' "$first")"

    # The mix played on between the first two captures: a window that still paints shows the
    # side panel's read-outs move (the analysed time steps every second).
    panel="${side_panel_width}x$side_panel_height+$((width - side_panel_right))+$side_panel_top"
    changed="$(compare -metric AE "$first[$panel]" "$later[$panel]" null: 2>&1 || true)"
    if ! awk -v n="$changed" 'BEGIN { exit !(n + 0 > 0) }'; then
        fail "$name: the side panel did not change while the mix played ($changed pixels differ)"
    fi

    # The first capture shows the page and language asked for, the third the other two.
    case "$name" in *-dynamics*) page_now="$dynamics_tab" page_next="$spectrum_tab" ;;
                    *) page_now="$spectrum_tab" page_next="$dynamics_tab" ;; esac
    case "$name" in *th-*) language_now="$thai_button" language_next="$english_button" ;;
                    *) language_now="$english_button" language_next="$thai_button" ;; esac
    lit_over "$first" "$width" "$page_now" "$page_next" || fail "$name: the first capture does not show its page"
    lit_over "$first" "$width" "$language_now" "$language_next" ||
        fail "$name: the first capture does not show its language"
    lit_over "$switched" "$width" "$page_next" "$page_now" || fail "$name: the page switch never reached the screen"
    lit_over "$switched" "$width" "$language_next" "$language_now" ||
        fail "$name: the language switch never reached the screen"
    [ $failed -ne 0 ] ||
        echo "live $name ($changed side-panel pixels moved while the mix played; page and language switched)"
    [ $run_failed -eq 0 ] || failed=1
done

expected_runs=8
[ -z "$win_dir" ] || expected_runs=12
[ "$runs" -eq $expected_runs ] || fail "expected $expected_runs windows, saw $runs"
[ "$(ls "$shots"/*.png | wc -l)" -eq $((3 * expected_runs)) ] || fail "expected $((3 * expected_runs)) captures"
[ $failed -eq 0 ] || exit 1

if [ $update_docs -eq 1 ]; then
    mkdir -p "$repo/docs/screenshots"
    for name in en-spectrum en-dynamics th-spectrum th-dynamics; do
        cp "$shots/$name.png" "$repo/docs/screenshots/$name.png"
    done
    echo "docs/screenshots updated"
fi
echo "screenshots in $shots"

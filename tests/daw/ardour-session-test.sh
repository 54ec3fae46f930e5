#!/bin/bash
# Loads the built Aurelith.vst3 into a real DAW: headless Ardour 7 on its dummy audio backend.
#
#   ardour-session-test.sh BUNDLE WORK_DIR
#
# Scans the bundle with Ardour's VST3 scanner (headless Ardour reads only the scan cache),
# creates a session with Aurelith on the master bus, sets a parameter, rolls the transport,
# saves, then loads the saved session again and checks what came back. Then the saved state is
# made to name a generated WAV reference as refPath; the session is reopened, a mix is played
# through it and saved again, and the new state must still name the reference and hold the
# mix analysis. Everything Ardour writes (configuration, scan cache, session) stays under
# WORK_DIR.
#
# Exit status: 0 passed, 77 Ardour 7 is not installed (the test is skipped), anything else
# failed.

set -euo pipefail

bundle=${1:?usage: ardour-session-test.sh BUNDLE WORK_DIR}
work=${2:?usage: ardour-session-test.sh BUNDLE WORK_DIR}
skip=77
timeout_seconds=180

fail() { echo "FAILED: $*" >&2; exit 1; }

if ! command -v ardour7-lua > /dev/null; then
    echo "Ardour 7 is not installed (no ardour7-lua): skipping"
    exit $skip
fi

command -v sox > /dev/null || fail "sox is not installed (it writes the reference WAV)"
command -v python3 > /dev/null || fail "python3 is not installed (it edits the stored plug-in state)"

# Ardour keeps its helper programs and libraries in its own folder under the system library
# folder; the scanner needs that folder on the library path.
ardour_lib=
for dir in /usr/lib/ardour7 /usr/lib/*/ardour7 /usr/lib64/ardour7 /usr/local/lib/ardour7; do
    if [ -x "$dir/ardour-vst3-scanner" ]; then ardour_lib=$dir; break; fi
done
here=$(cd "$(dirname "$0")" && pwd)
[ -n "$ardour_lib" ] || fail "ardour7-lua is installed but ardour-vst3-scanner is not"

[ -d "$bundle" ] || fail "no bundle at $bundle (build the Aurelith_VST3 target first)"
bundle=$(cd "$bundle" && pwd)

# A private home, so that nothing touches the user's Ardour configuration, caches or plug-in
# folders.
rm -rf "$work"
mkdir -p "$work/home/.vst3"
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
unset ARDOUR_CONFIG_PATH ARDOUR_DATA_PATH VST3_PATH

# ~/.vst3 is one of the folders Ardour searches for VST3 bundles.
ln -s "$bundle" "$HOME/.vst3/Aurelith.vst3"

# Ardour trusts its scan cache only when the cache is newer than the plug-in by the second: a
# bundle linked in the same second as the scan (a test run straight after the build) would be
# treated as unscanned. Start the scan in a later second than the bundle's newest file.
newest=$(find -L "$bundle" -type f -printf '%T@\n' | sort -n | tail -n 1)
newest=${newest%.*}
while [ "$(date +%s)" -le "${newest:-0}" ]; do sleep 0.2; done

echo "== scanning $bundle"
LD_LIBRARY_PATH="$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    timeout $timeout_seconds "$ardour_lib/ardour-vst3-scanner" -f "$HOME/.vst3/Aurelith.vst3" \
    || fail "ardour-vst3-scanner failed on the bundle"
ls "$XDG_CACHE_HOME"/ardour7/vst/*.v3i > /dev/null 2>&1 || fail "the scanner wrote no cache file"

session_dir="$work/session"
session_name=aurelith
create_log="$work/create.log"
verify_log="$work/verify.log"
reference_log="$work/reference.log"

echo "== creating the session"
timeout $timeout_seconds ardour7-lua "$here/aurelith-session.lua" create "$session_dir" "$session_name" \
    2>&1 | tee "$create_log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "the session script failed"

echo "== loading the saved session"
timeout $timeout_seconds ardour7-lua "$here/aurelith-session.lua" verify "$session_dir" "$session_name" \
    2>&1 | tee "$verify_log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "the verify script failed"

# The names the plug-in's 35 parameters must have, in host order, then JUCE's Bypass.
expected_names() {
    printf '%s\n' "Monitor" "Auto Gain Match" "Ref Trim" "Analysis Mode" "Smoothing" "Display Tilt" "EQ On"
    for shown in 1 2 3 4 5 7 6; do
        printf 'EQ %s %s\n' "$shown" On "$shown" Freq "$shown" Gain "$shown" Q
    done
    echo Bypass
}

check_parameters() {
    local log=$1
    grep -qx "AURELITH parameters 36" "$log" \
        || fail "$log: Ardour does not see 35 parameters and Bypass: $(grep 'AURELITH parameters ' "$log")"
    diff <(expected_names) <(sed -n 's/^AURELITH parameter [0-9]* //p' "$log") \
        || fail "$log: the parameter names differ (above)"
}

value_of() { sed -n "s/^AURELITH value $2 //p" "$1"; }

near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 1e-4 && d > -1e-4) }'; }

grep -qx "AURELITH inserted Aurelith" "$create_log" || fail "Aurelith was not inserted"
check_parameters "$create_log"
check_parameters "$verify_log"

for log in "$create_log" "$verify_log"; do
    rolled=$(sed -n 's/^AURELITH rolled //p' "$log")
    [ -n "$rolled" ] && [ "$rolled" -gt 48000 ] || fail "$log: the transport did not roll (moved ${rolled:-0} samples)"
done

# EQ 4 Freq at 1000 Hz (normalised 0.5) and EQ 4 Gain at +6 dB (2/3) after the reload.
near "$(value_of "$verify_log" 20)" 0.5 || fail "EQ 4 Freq came back as $(value_of "$verify_log" 20)"
near "$(value_of "$verify_log" 21)" 0.666667 || fail "EQ 4 Gain came back as $(value_of "$verify_log" 21)"

session_file="$session_dir/$session_name.ardour"
[ -s "$session_file" ] || fail "no saved session file"
grep -q 'name="Aurelith".*type="vst3"' "$session_file" || fail "the saved session holds no Aurelith processor"

# The plug-in's own state, as Ardour stored it: base64 after Ardour's VST3 chunk header, with
# the plug-in's parameter tree inside.
stored_state() { sed -n 's:.*<chunk>\(.*\)</chunk>.*:\1:p' "$session_file" | head -n 1; }
chunk=$(stored_state)
[ -n "$chunk" ] || fail "the saved session holds no plug-in state"
echo "$chunk" | base64 -d | grep -aq '<AurelithState' || fail "the stored plug-in state is not Aurelith's"
echo "$chunk" | base64 -d | grep -aq 'id="b4Gain" value="6.0"' \
    || fail "the stored plug-in state does not hold EQ 4 Gain = +6 dB"
echo "$chunk" | base64 -d | grep -aq 'id="b4Freq" value="1000.0"' \
    || fail "the stored plug-in state does not hold EQ 4 Freq = 1000 Hz"

# The round trip with a reference: the saved state names a WAV (10 s of pink noise, stereo,
# 48 kHz) as refPath; reopened, the plug-in loads it in the background, and the next save must
# still name it, now with the analysis of the mix measured meanwhile.
reference="$work/reference file.wav"
sox -q -n -r 48000 -c 2 -b 24 "$reference" synth 10 pinknoise vol 0.25 || fail "sox could not write $reference"
python3 "$here/set-reference-path.py" "$session_file" "$reference" || fail "the stored plug-in state could not be edited"
stored_state | base64 -d | grep -aqF "refPath=\"$reference\"" || fail "the edited state does not name the reference"

echo "== reopening the session with a reference"
timeout $timeout_seconds ardour7-lua "$here/aurelith-session.lua" reference "$session_dir" "$session_name" \
    2>&1 | tee "$reference_log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "the reference script failed"
grep -qx "AURELITH found Aurelith" "$reference_log" || fail "Aurelith did not come back with the reference"
rolled=$(sed -n 's/^AURELITH rolled //p' "$reference_log" | head -n 1)
[ -n "$rolled" ] && [ "$rolled" -gt 48000 ] || fail "$reference_log: the transport did not roll (moved ${rolled:-0} samples)"
# The mix was silenced for this measurement: only a loaded reference can reach the meter.
level=$(sed -n 's/^AURELITH reference level //p' "$reference_log")
[[ "$level" =~ ^-?[0-9]+(\.[0-9]+)?$ ]] && awk -v l="$level" 'BEGIN { exit !(l + 0 > -40) }' \
    || fail "$reference_log: Aurelith monitoring REF played no reference (master peak ${level:-unknown} dBFS)"

chunk=$(stored_state)
[ -n "$chunk" ] || fail "the session saved with a reference holds no plug-in state"
echo "$chunk" | base64 -d | grep -aq '<AurelithState' || fail "the state saved with a reference is not Aurelith's"
echo "$chunk" | base64 -d | grep -aqF "refPath=\"$reference\"" \
    || fail "the state saved with a reference no longer names it: $(echo "$chunk" | base64 -d | grep -aoE 'refPath="[^"]*"')"
echo "$chunk" | base64 -d | grep -aq '<Analysis ' || fail "the state saved after playing holds no mix analysis"
echo "$chunk" | base64 -d | grep -aq 'id="b4Gain" value="6.0"' \
    || fail "the state saved with a reference lost EQ 4 Gain = +6 dB"

echo "PASSED: Aurelith inserted in Ardour with its 35 parameters, transport rolled, session saved and reloaded; a reference named in the saved state survives a reopen, a roll and a save, with the mix analysis"

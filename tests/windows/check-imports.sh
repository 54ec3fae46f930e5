#!/usr/bin/env bash
# Checks a Windows PE file: it may import only DLLs that every Windows system has (no MinGW
# runtime such as libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll, and no codec or
# image library), and it must export each named symbol.
#
# Usage: check-imports.sh file.dll [required-export...]
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 file.dll [required-export...]" >&2
    exit 2
fi

file="$1"
shift
objdump="${OBJDUMP:-x86_64-w64-mingw32-objdump}"

if [[ ! -f "$file" ]]; then
    echo "FAIL: $file does not exist" >&2
    exit 1
fi

headers="$("$objdump" -p "$file")"

# DLLs that ship with every supported Windows (lower case).
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll d3d11.dll
 dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msimg32.dll msvcrt.dll ntdll.dll
 ole32.dll oleaut32.dll opengl32.dll rpcrt4.dll setupapi.dll shell32.dll shlwapi.dll user32.dll
 usp10.dll uxtheme.dll version.dll wininet.dll winmm.dll winspool.drv ws2_32.dll wsock32.dll"
system_dlls=" $(echo $system_dlls) "

failures=0
imports="$(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$headers" | tr -d '\r' | sort -u)"

if [[ -z "$imports" ]]; then
    echo "FAIL: $file has no import table (is it a PE file?)"
    failures=$((failures + 1))
fi

for dll in $imports; do
    lower="$(tr '[:upper:]' '[:lower:]' <<< "$dll")"
    if [[ "$system_dlls" != *" $lower "* && "$lower" != api-ms-win-* ]]; then
        echo "FAIL: $(basename "$file") imports $dll, which is not a Windows system DLL"
        failures=$((failures + 1))
    fi
done

# The export table lists "[ordinal] name" lines after "Ordinal/Name Pointer".
exports="$(sed -n '/Ordinal\/Name Pointer/,/^$/p' <<< "$headers" | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')"
for symbol in "$@"; do
    if ! grep -qx "$symbol" <<< "$exports"; then
        echo "FAIL: $(basename "$file") does not export $symbol"
        failures=$((failures + 1))
    fi
done

if [[ $failures -gt 0 ]]; then
    exit 1
fi
echo "OK: $(basename "$file") imports only Windows system DLLs ($(echo $imports | tr ' ' ','))${*:+ and exports $*}"

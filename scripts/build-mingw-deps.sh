#!/usr/bin/env bash
# Cross-builds the static MinGW-w64 libraries that Debian's JUCE takes from the
# system (libpng, libjpeg-turbo, FLAC, Ogg, Vorbis) from Debian's own source
# packages. Debian ships no MinGW builds of them; zlib comes from
# libz-mingw-w64-dev. Single-precision FFTW, which the spectrum analyser runs
# on, and libmpg123, which decodes MP3 references, come the same way.
#
# Usage: scripts/build-mingw-deps.sh [--force]
#   AURELITH_MINGW_DEPS  install prefix (default ~/.cache/aurelith/mingw-deps)
#   JOBS                 parallel build jobs (default: number of cores)
#
# The sources are fetched with `apt-get source` through a private apt
# configuration (deb-src lines in a temporary folder, taken from the archives
# the system's apt configuration names); the system's configuration is left
# alone. A finished prefix carries a stamp keyed on this
# script and the toolchain file, so a second run with nothing changed is a no-op.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
prefix="${AURELITH_MINGW_DEPS:-$HOME/.cache/aurelith/mingw-deps}"
jobs="${JOBS:-$(nproc)}"
triple=x86_64-w64-mingw32

force=0
if [[ "${1:-}" == "--force" ]]; then
    force=1
fi

key="$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-16)"
stamp="$prefix/.complete-$key"

if [[ $force == 0 && -f "$stamp" ]]; then
    echo "MinGW dependencies are up to date in $prefix"
    exit 0
fi

for tool in ${triple}-gcc-posix ${triple}-g++-posix cmake make apt-get dpkg-source nasm; do
    if ! command -v "$tool" > /dev/null; then
        echo "error: $tool is missing; install the packages in scripts/packages-windows.txt" >&2
        exit 1
    fi
done

mkdir -p "$(dirname "$prefix")"
exec 9> "$prefix.lock"
flock 9

# Another run may have finished while this one waited for the lock.
if [[ $force == 0 && -f "$stamp" ]]; then
    echo "MinGW dependencies are up to date in $prefix"
    exit 0
fi

work="$(mktemp -d "$prefix.work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage"

# --- sources -----------------------------------------------------------------

apt_root="$work/apt"
mkdir -p "$apt_root/etc/sources.list.d" "$apt_root/etc/apt.conf.d" \
         "$apt_root/etc/preferences.d" "$apt_root/state/lists/partial" \
         "$apt_root/cache/archives/partial"
touch "$apt_root/etc/sources.list"

# The source lines are the system's own binary-package lines turned into deb-src: the same
# archives (with their options, such as the signing key), suites and components, wherever this
# machine's apt gets its packages from. Files apt itself ignores (other extensions) are skipped.
system_list=/etc/apt/sources.list
system_parts=/etc/apt/sources.list.d
eval "$(apt-config shell system_list Dir::Etc::SourceList/f system_parts Dir::Etc::SourceParts/d)"

# One-line format: "deb [options] URI suite [component...]" becomes "deb-src ...".
one_line_sources() {
    sed -n -E 's/^[[:space:]]*deb([[:space:]]+)/deb-src\1/p' "$@"
}

# deb822 format: every enabled stanza whose Types include deb, as a stanza of Types deb-src with
# its other fields; comments go, continuation lines stay with their field.
deb822_sources() {
    awk '
        function flush() {
            if (n > 0 && isDeb && enabled)
            {
                print "Types: deb-src"
                for (i = 1; i <= n; ++i)
                    print lines[i]
                print ""
            }
            n = 0; isDeb = 0; enabled = 1
        }
        BEGIN { n = 0; isDeb = 0; enabled = 1 }
        FNR == 1 { flush() }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        /^Types:/ {
            for (f = 2; f <= NF; ++f)
                if ($f == "deb")
                    isDeb = 1
            next
        }
        /^Enabled:/ { if (tolower ($2) == "no") enabled = 0 }
        { lines[++n] = $0 }
        END { flush() }' "$@"
}

list_files=()
[[ -r "$system_list" ]] && list_files+=("$system_list")
sources_files=()
for file in "$system_parts"/*.list; do
    [[ -r "$file" ]] && list_files+=("$file")
done
for file in "$system_parts"/*.sources; do
    [[ -r "$file" ]] && sources_files+=("$file")
done

if [[ ${#list_files[@]} -gt 0 ]]; then
    one_line_sources "${list_files[@]}" > "$apt_root/etc/sources.list"
fi
if [[ ${#sources_files[@]} -gt 0 ]]; then
    deb822_sources "${sources_files[@]}" > "$apt_root/etc/sources.list.d/deb-src.sources"
fi
if [[ ! -s "$apt_root/etc/sources.list" && ! -s "$apt_root/etc/sources.list.d/deb-src.sources" ]]; then
    echo "error: no binary package archive in $system_list or $system_parts to take source lines from" >&2
    exit 1
fi

cat > "$apt_root/apt.conf" <<EOF
Dir::Etc "$apt_root/etc";
Dir::Etc::SourceList "$apt_root/etc/sources.list";
Dir::Etc::SourceParts "$apt_root/etc/sources.list.d";
Dir::Etc::Parts "$apt_root/etc/apt.conf.d";
Dir::Etc::PreferencesParts "$apt_root/etc/preferences.d";
Dir::Etc::Trusted "/etc/apt/trusted.gpg";
Dir::Etc::TrustedParts "/etc/apt/trusted.gpg.d";
Dir::State "$apt_root/state";
Dir::Cache "$apt_root/cache";
APT::Sandbox::User "root";
EOF

private_apt() {
    APT_CONFIG="$apt_root/apt.conf" "$@"
}

echo "== fetching source package lists"
# An archive that offers no sources (a third-party one, say) costs only a warning; a package
# missing from all of them fails below with its name.
private_apt apt-get -qq update || echo "warning: some source package lists could not be fetched" >&2

src="$work/src"
mkdir -p "$src"

# Fetches the files of one source package version one by one, each checked against the hash
# that the archive's signed index gives, and unpacks them. An upstream signature (*.asc) that the
# mirror does not carry is left out: apt-get source refuses the whole package for it, although
# what gets built is checked by the index's hashes all the same.
fetch_source_files() {
    local package="$1" version="$2" dir="$3" uri name size hash
    rm -rf "$dir"
    mkdir -p "$dir"
    while read -r uri name size hash; do
        uri="${uri//\'/}"
        if ! /usr/lib/apt/apt-helper download-file "$uri" "$dir/$name" "$hash" >> "$dir.log" 2>&1; then
            rm -f "$dir/$name"
            [[ "$name" == *.asc ]] || return 1
        fi
    done < <(cd "$dir" && private_apt apt-get -qq source --print-uris "$package=$version")
    (cd "$dir" && dpkg-source --no-check -x ./*.dsc >> "$dir.log" 2>&1)
}

# Fetches one source package, newest version first; a version missing from the
# mirror (it happens for fresh security uploads) falls back to the next one.
# Prints the unpacked folder.
fetch_source() {
    local package="$1" version dir
    local versions
    versions="$(private_apt apt-cache showsrc "$package" | awk -v p="$package" \
        '/^Package:/ { cur = $2 } /^Version:/ && cur == p { print $2 }' | sort -rV -u)"
    if [[ -z "$versions" ]]; then
        echo "error: no source package $package" >&2
        return 1
    fi
    for version in $versions; do
        dir="$src/$package"
        rm -rf "$dir"
        mkdir -p "$dir"
        if (cd "$dir" && private_apt apt-get -qq source "$package=$version" > "$dir.log" 2>&1) \
            || fetch_source_files "$package" "$version" "$dir"; then
            echo "$package $version" >> "$stage/versions.txt"
            find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
            return 0
        fi
        echo "   $package $version could not be fetched; trying an older version" >&2
    done
    echo "error: no version of $package could be fetched; see $dir.log" >&2
    return 1
}

# --- builds ------------------------------------------------------------------

# Static, optimised, without the stack protector or _FORTIFY_SOURCE: either
# would pull in libssp, a MinGW runtime DLL the plug-in must not need.
cmake_build() {
    local name="$1" source="$2"
    shift 2
    echo "== building $name"
    cmake -S "$source" -B "$work/build-$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DAURELITH_MINGW_DEPS="$stage" \
        -DAURELITH_BUILDING_MINGW_DEPS=ON \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$stage" \
        -DCMAKE_PREFIX_PATH="$stage" \
        -DCMAKE_C_FLAGS="-O2 -fno-stack-protector -U_FORTIFY_SOURCE" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
        -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_TESTING=OFF \
        "$@" > "$work/$name-configure.log" 2>&1 \
        || { tail -n 40 "$work/$name-configure.log" >&2; return 1; }
    cmake --build "$work/build-$name" -j "$jobs" > "$work/$name-build.log" 2>&1 \
        || { tail -n 40 "$work/$name-build.log" >&2; return 1; }
    cmake --install "$work/build-$name" > "$work/$name-install.log" 2>&1 \
        || { tail -n 40 "$work/$name-install.log" >&2; return 1; }
}

: > "$stage/versions.txt"

ogg_src="$(fetch_source libogg)"
cmake_build ogg "$ogg_src" -DINSTALL_DOCS=OFF

vorbis_src="$(fetch_source libvorbis)"
cmake_build vorbis "$vorbis_src"

flac_src="$(fetch_source flac)"
cmake_build flac "$flac_src" \
    -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF \
    -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF

png_src="$(fetch_source libpng1.6)"
cmake_build png "$png_src" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -Dld-version-script=OFF

jpeg_src="$(fetch_source libjpeg-turbo)"
cmake_build jpeg "$jpeg_src" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DCMAKE_ASM_NASM_COMPILER=nasm

# Single precision with its SSE2 kernels, which every x86-64 processor has; no
# threads: each transform runs on the thread that asks for it. MinGW has none of
# the aligned allocators FFTW's build looks for, so FFTW aligns on its own
# (what its documentation advises for Windows); the flags repeat cmake_build's.
fftw_src="$(fetch_source fftw3)"
cmake_build fftw "$fftw_src" \
    -DCMAKE_C_FLAGS="-O2 -fno-stack-protector -U_FORTIFY_SOURCE -DWITH_OUR_MALLOC" \
    -DENABLE_FLOAT=ON -DENABLE_SSE=ON -DENABLE_SSE2=ON \
    -DENABLE_THREADS=OFF -DENABLE_OPENMP=OFF -DBUILD_TESTS=OFF

# libmpg123 (the player and its output libraries are not needed), with its run-time choice of
# SSE or AVX kernels. Its build is autotools'; the flags repeat cmake_build's.
autotools_build() {
    local name="$1" source="$2"
    shift 2
    echo "== building $name"
    mkdir -p "$work/build-$name"
    (cd "$work/build-$name" && "$source/configure" --host="$triple" --prefix="$stage" \
        --enable-static --disable-shared \
        CC="${triple}-gcc-posix" CFLAGS="-O2 -fno-stack-protector -U_FORTIFY_SOURCE" "$@" \
        > "$work/$name-configure.log" 2>&1) \
        || { tail -n 40 "$work/$name-configure.log" >&2; return 1; }
    make -C "$work/build-$name" -j "$jobs" > "$work/$name-build.log" 2>&1 \
        || { tail -n 40 "$work/$name-build.log" >&2; return 1; }
    make -C "$work/build-$name" install > "$work/$name-install.log" 2>&1 \
        || { tail -n 40 "$work/$name-install.log" >&2; return 1; }
}

mpg123_src="$(fetch_source mpg123)"
autotools_build mpg123 "$mpg123_src" \
    --disable-components --enable-libmpg123 --with-cpu=x86-64 --disable-modules

# --- fix-ups for JUCE ---------------------------------------------------------

# A static libFLAC must be declared as such, or FLAC/export.h marks every
# function __declspec(dllimport). Its pkg-config file carries the flag for
# other users of the prefix.
sed -i 's|^Cflags: \(.*\)$|Cflags: \1 -DFLAC__NO_DLL|' "$stage/lib/pkgconfig/flac.pc"

# JUCE's JPEG loader defines JPEG_INTERNALS, so jpeglib.h includes
# jpegint.h, which libjpeg-turbo does not install.
cp "$jpeg_src/jpegint.h" "$stage/include/"

# JUCE includes <jpeglib.h> inside a namespace after <windows.h>. The Windows
# headers already declare `boolean` (as unsigned char, as libjpeg-turbo does on
# Windows), so jconfig.h skips its typedef and the namespace ends up without the
# `boolean` that JUCE then names. The shim declares it inside the including
# scope: same type, so C code and the library agree.
mkdir -p "$stage/include/libjpeg-turbo"
for header in jpeglib.h jconfig.h jmorecfg.h jerror.h jpegint.h; do
    mv "$stage/include/$header" "$stage/include/libjpeg-turbo/"
done
cat > "$stage/include/jpeglib.h" <<'EOF'
/* Wrapper installed by Aurelith's scripts/build-mingw-deps.sh: see there. */
#if defined (__RPCNDR_H__)
typedef unsigned char boolean;
#endif
#include "libjpeg-turbo/jpeglib.h"
EOF
for header in jconfig.h jmorecfg.h jerror.h jpegint.h; do
    printf '#include "libjpeg-turbo/%s"\n' "$header" > "$stage/include/$header"
done

# Only static libraries live here, so what pkg-config calls private is needed
# by every user: fold Requires.private and Libs.private into Requires and Libs.
# That also orders vorbisenc and vorbisfile before vorbis, as a one-pass linker
# needs.
for pc in "$stage"/lib/pkgconfig/*.pc; do
    awk '
        /^Requires\.private:/ { sub (/^Requires\.private:[ \t]*/, ""); reqPrivate = $0; next }
        /^Libs\.private:/     { sub (/^Libs\.private:[ \t]*/, "");     libsPrivate = $0; next }
        { lines[++n] = $0 }
        END {
            for (i = 1; i <= n; ++i)
            {
                line = lines[i]
                if (line ~ /^Requires:/ && reqPrivate != "") { line = line " " reqPrivate; reqPrivate = "" }
                if (line ~ /^Libs:/ && libsPrivate != "")    { line = line " " libsPrivate }
                print line
            }
            if (reqPrivate != "") print "Requires: " reqPrivate
        }' "$pc" > "$pc.new"
    mv "$pc.new" "$pc"
done

# The libraries were installed into a staging folder; their pkg-config,
# CMake and *-config files must name the final prefix.
grep -rlI --null -F "$stage" "$stage" | xargs -0 --no-run-if-empty sed -i "s|$stage|$prefix|g"

for lib in libogg.a libvorbis.a libvorbisfile.a libvorbisenc.a libFLAC.a libpng16.a libjpeg.a libfftw3f.a libmpg123.a; do
    if [[ ! -f "$stage/lib/$lib" ]]; then
        echo "error: $lib was not installed" >&2
        exit 1
    fi
done

touch "$stage/.complete-$key"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "MinGW dependencies installed in $prefix:"
sed 's/^/   /' "$prefix/versions.txt"

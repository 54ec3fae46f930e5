# Cross-compiles for Windows x86-64 with Debian's MinGW-w64 toolchain.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The "-posix" compilers use the winpthreads threading model; the "-win32" ones
# have no std::thread or std::mutex, which JUCE and the plug-in need.
#
# Cache variables:
#   AURELITH_MINGW_DEPS  prefix of the static libraries built by
#                        scripts/build-mingw-deps.sh (png, jpeg, FLAC, Ogg, Vorbis)
#   AURELITH_MINGW_LLD   link through LLVM's lld instead of GNU ld (much faster
#                        for Debug builds, whose objects have very many sections)

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (AURELITH_MINGW_TRIPLE x86_64-w64-mingw32)

set (CMAKE_C_COMPILER   ${AURELITH_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${AURELITH_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER  ${AURELITH_MINGW_TRIPLE}-windres)
set (CMAKE_AR           /usr/bin/${AURELITH_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set (CMAKE_RANLIB       /usr/bin/${AURELITH_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

if (NOT DEFINED AURELITH_MINGW_DEPS)
    if (DEFINED ENV{AURELITH_MINGW_DEPS})
        set (AURELITH_MINGW_DEPS "$ENV{AURELITH_MINGW_DEPS}")
    else()
        set (AURELITH_MINGW_DEPS "$ENV{HOME}/.cache/aurelith/mingw-deps")
    endif()
endif()
set (AURELITH_MINGW_DEPS "${AURELITH_MINGW_DEPS}" CACHE PATH
     "Prefix of the static MinGW libraries built by scripts/build-mingw-deps.sh")

get_property (_aurelithInTryCompile GLOBAL PROPERTY IN_TRY_COMPILE)
if (NOT _aurelithInTryCompile AND NOT AURELITH_BUILDING_MINGW_DEPS
    AND NOT EXISTS "${AURELITH_MINGW_DEPS}/lib/libFLAC.a")
    message (FATAL_ERROR "The static MinGW libraries are missing from ${AURELITH_MINGW_DEPS}: "
                         "run scripts/build-mingw-deps.sh (or scripts/build-windows.sh) first.")
endif()

# Libraries and headers come only from the MinGW sysroot and the dependency
# prefix; build tools (juceaide, pkg-config, wine) are the host's.
set (CMAKE_FIND_ROOT_PATH /usr/${AURELITH_MINGW_TRIPLE} "${AURELITH_MINGW_DEPS}")
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's JUCE is a host package: its config lives outside the re-rooted
# search paths, so point find_package straight at it. Its juceaide is a Linux
# program, which is exactly what the build needs to run.
if (NOT DEFINED JUCE_DIR)
    file (GLOB _aurelithJuceDirs LIST_DIRECTORIES true "/usr/lib/*/cmake/JUCE-*")
    if (_aurelithJuceDirs)
        list (GET _aurelithJuceDirs 0 _aurelithJuceDir)
        set (JUCE_DIR "${_aurelithJuceDir}" CACHE PATH "Debian's JUCE CMake package")
    endif()
endif()

# pkg-config must describe MinGW libraries, never the host's.
set (ENV{PKG_CONFIG_LIBDIR} "${AURELITH_MINGW_DEPS}/lib/pkgconfig:/usr/${AURELITH_MINGW_TRIPLE}/lib/pkgconfig")
set (ENV{PKG_CONFIG_PATH} "")

# The plug-in must load on a machine without MinGW's runtime DLLs.
set (_aurelithStaticLink "-static -static-libgcc -static-libstdc++")

option (AURELITH_MINGW_LLD "Link MinGW targets with lld through the collect2 wrapper" ON)
if (AURELITH_MINGW_LLD AND EXISTS /usr/bin/ld.lld)
    # Debian's MinGW GCC has GNU ld built in and ignores -fuse-ld=lld; a
    # collect2 found first through -B hands the link to lld instead.
    string (APPEND _aurelithStaticLink " -B${CMAKE_CURRENT_LIST_DIR}/mingw-lld/")
endif()

set (CMAKE_EXE_LINKER_FLAGS_INIT    "${_aurelithStaticLink}")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "${_aurelithStaticLink}")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "${_aurelithStaticLink}")

list (APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES AURELITH_MINGW_DEPS AURELITH_MINGW_LLD)

# Lets ctest (and gtest discovery) run Windows programs through Wine.
set (CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")

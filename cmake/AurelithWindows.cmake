# Windows (MinGW-w64 cross build) additions, included by the top-level CMakeLists.txt when WIN32.
#
# Debian's JUCE takes libpng, libjpeg and zlib from the system; for Windows they are the static
# libraries that scripts/build-mingw-deps.sh builds (zlib from libz-mingw-w64-dev). The codecs
# come through pkg-config like on Linux, from the same prefix (the toolchain file points
# pkg-config there).

set (AURELITH_MINGW_IMAGE_LIBS
    "${AURELITH_MINGW_DEPS}/lib/libpng16.a"
    "${AURELITH_MINGW_DEPS}/lib/libjpeg.a"
    # libz.dll.a sits next to it: name the static archive, or the plug-in would need zlib1.dll.
    "/usr/${AURELITH_MINGW_TRIPLE}/lib/libz.a")

foreach (library IN LISTS AURELITH_MINGW_IMAGE_LIBS)
    if (NOT EXISTS "${library}")
        message (FATAL_ERROR "${library} is missing: run scripts/build-mingw-deps.sh "
                             "and apt-get install the packages in scripts/packages-windows.txt")
    endif()
endforeach()

# The prefix's include folder also holds the jpeglib.h wrapper that JUCE's JPEG loader needs.
target_include_directories (aurelith_juce_config SYSTEM INTERFACE "${AURELITH_MINGW_DEPS}/include")
target_link_libraries (aurelith_juce_config INTERFACE ${AURELITH_MINGW_IMAGE_LIBS})

# The measuring code's AVX loops may spill 32-byte vectors to the stack, which MinGW's GCC
# assumes aligned to 32 while Windows keeps it aligned only to 16: an aligned move there faults.
# The assembler writes every aligned vector move as an unaligned one (same speed on aligned data).
target_compile_options (aurelith_juce_config INTERFACE -Wa,-muse-unaligned-vector-move)

# The plug-in must load on a Windows machine without any MinGW runtime: it may import only
# Windows system DLLs, and must export the VST3 entry points.
enable_testing()
set (AURELITH_CHECK_IMPORTS "${PROJECT_SOURCE_DIR}/tests/windows/check-imports.sh")
add_test (NAME windows_vst3_imports_and_exports
    COMMAND "${AURELITH_CHECK_IMPORTS}" "$<TARGET_FILE:Aurelith_VST3>" GetPluginFactory InitDll ExitDll)
set_tests_properties (windows_vst3_imports_and_exports PROPERTIES LABELS "windows")

# The check itself must reject a DLL that needs a runtime DLL: this one imports zlib1.dll.
add_library (aurelith_import_check_fixture SHARED "${PROJECT_SOURCE_DIR}/tests/windows/ImportCheckFixture.c")
target_link_libraries (aurelith_import_check_fixture PRIVATE "/usr/${AURELITH_MINGW_TRIPLE}/lib/libz.dll.a")
add_test (NAME windows_import_check_rejects_runtime_dll
    COMMAND "${AURELITH_CHECK_IMPORTS}" "$<TARGET_FILE:aurelith_import_check_fixture>")
set_tests_properties (windows_import_check_rejects_runtime_dll PROPERTIES
    LABELS "windows"
    PASS_REGULAR_EXPRESSION "imports zlib1\\.dll, which is not a Windows system DLL")

# GoogleTest has no MinGW package: build it from Debian's googletest sources with the cross
# compiler, and let the tests' find_package (GTest) find these targets. The tests then run under
# Wine through the toolchain's emulator; they are listed when ctest runs rather than at build
# time, so building never starts Wine.
if (AURELITH_BUILD_TESTS AND CMAKE_CROSSCOMPILING)
    set (AURELITH_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "Debian's GoogleTest sources")
    if (NOT EXISTS "${AURELITH_GOOGLETEST_SOURCE}/CMakeLists.txt")
        message (FATAL_ERROR "GoogleTest sources missing: apt-get install googletest")
    endif()

    set (BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set (INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory ("${AURELITH_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

    file (WRITE "${CMAKE_BINARY_DIR}/mingw-gtest/GTestConfig.cmake"
          "# GTest::gtest and GTest::gtest_main are built from source in this tree.\n")
    set (GTest_DIR "${CMAKE_BINARY_DIR}/mingw-gtest" CACHE PATH "" FORCE)

    set (CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

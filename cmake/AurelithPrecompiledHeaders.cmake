# Precompiled headers for our own sources. Nearly every file of ours includes JUCE's module
# headers, and reading them costs more than compiling the file itself (most test files spend
# four fifths of their compile time in JUCE's and GoogleTest's headers), so each family of
# targets that compiles with the same settings reads them once.
#
# JUCE's module sources, compiled inside our targets, set up their own configuration before
# they include their headers: they never take the precompiled header.

file (GLOB AURELITH_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*/*.cpp")

set (AURELITH_PCH_JUCE_PLUGIN_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_dsp/juce_dsp.h>)

set (AURELITH_PCH_STD_HEADERS <algorithm> <array> <atomic> <cmath> <functional> <limits> <memory> <vector>)

# aurelith_precompile_headers (target HEADERS <h>...): the target's own precompiled header.
# aurelith_precompile_headers (target REUSE_FROM other): shares other's, which must compile with
# the same options and definitions (GCC ignores a header built otherwise, so a mismatch costs
# time, never correctness).
function (aurelith_precompile_headers target)
    cmake_parse_arguments (PARSE_ARGV 1 arg "" "REUSE_FROM" "HEADERS")
    if (NOT AURELITH_PRECOMPILED_HEADERS)
        return()
    endif()
    if (arg_REUSE_FROM)
        target_precompile_headers (${target} REUSE_FROM ${arg_REUSE_FROM})
    else()
        set (headers)
        foreach (header IN LISTS arg_HEADERS)
            string (REPLACE ">" "$<ANGLE-R>" header "${header}")
            list (APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
        endforeach()
        target_precompile_headers (${target} PRIVATE ${headers})
    endif()
    set_source_files_properties (${AURELITH_JUCE_MODULE_SOURCES}
        TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

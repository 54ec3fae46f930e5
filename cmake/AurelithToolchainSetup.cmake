# Compiler-wide settings that every target of the project shares.

find_program (AURELITH_CCACHE ccache)
if (AURELITH_CCACHE)
    set (CMAKE_C_COMPILER_LAUNCHER "${AURELITH_CCACHE}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${AURELITH_CCACHE}")
endif()

# Debug builds are for the debugger only: the tests and CI build Checked (below).
set (CMAKE_C_FLAGS_DEBUG "-g -O1" CACHE STRING "" FORCE)
set (CMAKE_CXX_FLAGS_DEBUG "-g -O1" CACHE STRING "" FORCE)

# "Checked": optimised like a release, with JUCE's assertions and leak detector still on (see
# AurelithJuce.cmake). The tests and CI build this one configuration per compiler, and the main
# job reuses it instead of compiling JUCE once more. Line tables only, to keep objects small.
# The sanitizer build lowers the optimisation, which compiles faster and reports more exactly.
set (AURELITH_CHECKED_FLAGS "-O2 -g1" CACHE STRING "Compiler flags of the Checked configuration")
foreach (lang C CXX)
    set (CMAKE_${lang}_FLAGS_CHECKED "${AURELITH_CHECKED_FLAGS}" CACHE STRING "" FORCE)
endforeach()
foreach (kind EXE SHARED MODULE)
    set (CMAKE_${kind}_LINKER_FLAGS_CHECKED "" CACHE STRING "" FORCE)
endforeach()

if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false positives inside JUCE and the VST3 SDK at -O2 and above.
    add_compile_options ($<$<COMPILE_LANGUAGE:CXX>:-Wno-dangling-pointer> -Wno-stringop-overflow)
endif()

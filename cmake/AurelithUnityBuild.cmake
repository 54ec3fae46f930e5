# Unity builds of our own sources: a target's files are compiled a few at a time as one file.
# Nearly every file of ours includes JUCE's module headers, and reading them costs more than
# compiling most files' own code, so batching them saves most of that reading. JUCE's module
# sources, compiled inside our targets, set up their own configuration and stay apart.
#
# -DAURELITH_UNITY_BUILD=OFF compiles one file at a time (quicker to rebuild after editing one).

option (AURELITH_UNITY_BUILD "Compile our sources a few files at a time" ON)
set (AURELITH_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a unity build")

# aurelith_unity_build (target [ALONE file...]): files named after ALONE keep helpers in an
# anonymous namespace under names that the target's other files use too, so they compile alone.
function (aurelith_unity_build target)
    cmake_parse_arguments (PARSE_ARGV 1 arg "" "" "ALONE")
    if (NOT AURELITH_UNITY_BUILD)
        return()
    endif()
    if (arg_ALONE)
        set_source_files_properties (${arg_ALONE}
            TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    set_target_properties (${target} PROPERTIES
        UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${AURELITH_UNITY_BATCH_SIZE})
    # GCC takes the batched files for headers and warns when a class there derives from a type
    # in an anonymous namespace; in a source file that is what the anonymous namespace is for.
    if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options (${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
    set_source_files_properties (${AURELITH_JUCE_MODULE_SOURCES}
        TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

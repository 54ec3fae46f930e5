# Every target that holds sources from our tree gets the same defaults, from one place: the
# warning set and the unity build. The top-level CMakeLists.txt applies them once every target
# exists, so a new test folder or tool is covered without anyone remembering to ask.
#
# Warnings: JUCE's recommended set, and a warning fails the build. The plug-in's shared-code
# library and the test host's library also compile JUCE's module sources, which are JUCE's to
# keep: those compile with warnings off (a per-file option, which also keeps them out of the
# unity batches they never join anyway), while a per-file option on our own files would take them
# out of their batches. Generated sources (binary data) live in targets of their own. JUCE's
# headers, read from our files, are clean under the set on every compiler we build with, so they
# stay ordinary include folders.
#
# Unity build: a target's files are compiled a few at a time as one file. Nearly every file of
# ours includes JUCE's module headers, and reading them costs more than compiling most files'
# own code, so batching them saves most of that reading. JUCE's module sources set up their own
# configuration and stay apart. Every file of ours joins its batch, so a file's own helpers must
# not take names another file of its target uses: helpers shared by several files live in
# tests/common, and a file whose helpers have common names (rate, noise...) keeps them in a
# namespace named after the file. Any grouping of the files then compiles, however files are
# added.
# -DAURELITH_UNITY_BUILD=OFF compiles one file at a time (quicker to rebuild after editing one).

option (AURELITH_UNITY_BUILD "Compile our sources a few files at a time" ON)
set (AURELITH_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a unity build")

get_target_property (AURELITH_WARNING_FLAGS juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
if (NOT AURELITH_WARNING_FLAGS)
    set (AURELITH_WARNING_FLAGS)
endif()
if (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    list (APPEND AURELITH_WARNING_FLAGS -Werror)
endif()

# aurelith_target_defaults (target): the warning set and the unity build for one target, when
# it compiles sources from our tree (not ones generated into the build tree).
function (aurelith_target_defaults target)
    get_target_property (type ${target} TYPE)
    if (type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        return()
    endif()
    get_target_property (sources ${target} SOURCES)
    get_target_property (source_dir ${target} SOURCE_DIR)
    set (own_sources)
    foreach (source IN LISTS sources)
        get_filename_component (path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        string (FIND "${path}" "${PROJECT_SOURCE_DIR}/" in_source_tree)
        string (FIND "${path}" "${PROJECT_BINARY_DIR}/" in_build_tree)
        if (in_source_tree EQUAL 0 AND NOT in_build_tree EQUAL 0)
            list (APPEND own_sources "${path}")
        endif()
    endforeach()
    if (NOT own_sources)
        return()
    endif()

    target_compile_options (${target} PRIVATE ${AURELITH_WARNING_FLAGS})
    if (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        set_property (SOURCE ${AURELITH_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target}
            APPEND PROPERTY COMPILE_OPTIONS -w)
    endif()

    if (NOT AURELITH_UNITY_BUILD)
        return()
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

# aurelith_apply_target_defaults (directory): aurelith_target_defaults for every target of a
# folder of our tree and its subfolders.
function (aurelith_apply_target_defaults directory)
    get_directory_property (targets DIRECTORY "${directory}" BUILDSYSTEM_TARGETS)
    foreach (target IN LISTS targets)
        aurelith_target_defaults (${target})
    endforeach()

    get_directory_property (subdirectories DIRECTORY "${directory}" SUBDIRECTORIES)
    foreach (subdirectory IN LISTS subdirectories)
        string (FIND "${subdirectory}/" "${PROJECT_SOURCE_DIR}/" in_source_tree)
        if (in_source_tree EQUAL 0)
            aurelith_apply_target_defaults ("${subdirectory}")
        endif()
    endforeach()
endfunction()

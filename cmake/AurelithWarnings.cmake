# Our own code compiles with JUCE's recommended warning set, and a warning fails the build.
#
# The set goes on the targets that hold our sources. The plug-in's shared-code library and the
# test host's library also compile JUCE's module sources, which are JUCE's to keep: those compile
# with warnings off (a per-file option, which also keeps them out of the unity batches they never
# join anyway), while a per-file option on our own files would take them out of their batches.
# Generated sources (binary data) live in targets of their own. JUCE's headers, read from our
# files, are clean under the set on every compiler we build with, so they stay ordinary include
# folders.

get_target_property (AURELITH_WARNING_FLAGS juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
if (NOT AURELITH_WARNING_FLAGS)
    set (AURELITH_WARNING_FLAGS)
endif()
if (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    list (APPEND AURELITH_WARNING_FLAGS -Werror)
endif()

# Applies the set to the sources from our tree in every target of a folder and its subfolders,
# so a new test folder or tool is covered without anyone remembering to ask.
function (aurelith_enable_warnings directory)
    get_directory_property (targets DIRECTORY "${directory}" BUILDSYSTEM_TARGETS)
    foreach (target IN LISTS targets)
        get_target_property (type ${target} TYPE)
        if (type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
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
        if (own_sources)
            target_compile_options (${target} PRIVATE ${AURELITH_WARNING_FLAGS})
            if (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
                set_property (SOURCE ${AURELITH_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target}
                    APPEND PROPERTY COMPILE_OPTIONS -w)
            endif()
        endif()
    endforeach()

    get_directory_property (subdirectories DIRECTORY "${directory}" SUBDIRECTORIES)
    foreach (subdirectory IN LISTS subdirectories)
        string (FIND "${subdirectory}/" "${PROJECT_SOURCE_DIR}/" in_source_tree)
        if (in_source_tree EQUAL 0)
            aurelith_enable_warnings ("${subdirectory}")
        endif()
    endforeach()
endfunction()

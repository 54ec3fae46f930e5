# JUCE from Debian's juce-modules-source, and the settings every binary compiles JUCE with.
#
# JUCE is compiled once per binary: the plug-in's shared-code library (which the tests and
# benchmarks link too) and the test host each compile their own copy, because the host needs
# JUCE's VST3 hosting and the plug-in must not carry it. Our own code in aurelith_analysis and
# aurelith_platform sees only JUCE's headers, with the same configuration macros, so it links
# cleanly into both; aurelith_ui is compiled as the plug-in's own code and joins only the plug-in.

if (NOT JUCE_DIR AND CMAKE_CROSSCOMPILING)
    # Cross toolchains re-root find_package; Debian's JUCE is found by its own path.
    set (JUCE_DIR "/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5")
endif()
find_package (JUCE 7.0.5 CONFIG REQUIRED)

find_package (PkgConfig REQUIRED)
# Debian strips JUCE's bundled codec and image sources, so they come from the system. libmpg123
# decodes MP3 references in about half the time JUCE's own decoder takes.
pkg_check_modules (AURELITH_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg libmpg123)
if (NOT WIN32)
    pkg_check_modules (AURELITH_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
endif()

add_library (aurelith_juce_config INTERFACE)
target_compile_definitions (aurelith_juce_config INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    # The project is GPL-3.0-or-later, which is what lets the splash screen go.
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
    # JUCE defines NDEBUG for every configuration but Debug. A Checked build forces JUCE_DEBUG
    # back on, so jassert and the leak detector work at full optimisation; the leak check's
    # default is decided before JUCE applies the force, so it is named here as well.
    $<$<CONFIG:Checked>:JUCE_FORCE_DEBUG=1 JUCE_CHECK_MEMORY_LEAKS=1>)
target_include_directories (aurelith_juce_config INTERFACE "${JUCE_MODULES_DIR}")
target_link_libraries (aurelith_juce_config INTERFACE PkgConfig::AURELITH_CODECS)
if (NOT WIN32)
    target_link_libraries (aurelith_juce_config INTERFACE PkgConfig::AURELITH_IMAGE_LIBS)
endif()

# The JUCE modules the plug-in uses; the host adds its own set.
set (AURELITH_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_audio_basics
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_dsp)

# Module availability macros for code that includes JUCE headers without compiling JUCE.
set (AURELITH_JUCE_MODULE_DEFINES)
foreach (module IN LISTS AURELITH_JUCE_MODULES)
    string (REPLACE "juce::" "" name "${module}")
    list (APPEND AURELITH_JUCE_MODULE_DEFINES "JUCE_MODULE_AVAILABLE_${name}=1")
endforeach()

# JUCE's module sources, which JUCE compiles inside the targets that link its modules. They set
# up their own configuration, so the unity build leaves them apart and the warning set skips them.
file (GLOB AURELITH_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*/*.cpp")

# aurelith_add_juce_headers_library (target source...): an object library of our code that sees
# only JUCE's headers, with the configuration every binary compiles JUCE with. Its objects land in
# each library that links it (the plug-in's shared-code library, the test host's library), next to
# that binary's one compilation of JUCE.
function (aurelith_add_juce_headers_library target)
    add_library (${target} OBJECT ${ARGN})
    target_include_directories (${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_definitions (${target} PRIVATE ${AURELITH_JUCE_MODULE_DEFINES})
    target_link_libraries (${target} PUBLIC aurelith_juce_config)
    set_target_properties (${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

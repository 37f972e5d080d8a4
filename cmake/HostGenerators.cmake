# The data generators the build runs (artgen, sndgen, uigen) as host tools. With
# UMBRAVA_HOST_BUILD naming an optimised build folder of this source tree (the asan-ubsan preset
# names the release preset's, build/release), the game's art and sounds are those that build's
# generators made, brought up to date there first and copied from its folder, rather than made by
# this build's own: a sanitized generator spends minutes of the build making data that the
# optimised one makes byte for byte the same, and making it again with the optimised one would
# only repeat what test.sh has just done. This build's own (sanitized) generators are still built,
# and their tests and fuzz targets use them, comparing what they make against the folder the host
# generators filled.
#
# Like any build that runs another's tools, it updates the other build: do not run a build of the
# host folder at the same time as one of this folder.
#
#   umbrava_generator(<name> <command-var> <depends-var>)
#       Sets <command-var> to what a custom command runs as <name> (the target itself, or the
#       host build's program) and <depends-var> to what the command depends on for it.
#
#   umbrava_generator_step(<name> OUTPUT <files>... ARGS <arguments>... [DEPENDS <files>...]
#                          COMMENT <text>)
#       The custom command that makes <files> (all in this build's folder) by running <name> with
#       <arguments>; with a host build, the command copies the same files from the host's folder,
#       where its own step of the same sources made them. It reruns when the same inputs change:
#       the generator (a stamp with a host build) and the DEPENDS.
include_guard(GLOBAL)

set(UMBRAVA_HOST_BUILD "" CACHE PATH
    "An optimised build folder of this source whose generators make the game's data (empty: this build's own)")

set(UMBRAVA_HOST_GENERATOR_NAMES artgen sndgen uigen)
# The host's targets that stand for what the generators' steps make there.
set(UMBRAVA_HOST_DATA_TARGETS world_art game_sounds ui_art)

if(UMBRAVA_HOST_BUILD)
    get_filename_component(host_dir "${UMBRAVA_HOST_BUILD}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
    if(host_dir STREQUAL CMAKE_BINARY_DIR)
        message(FATAL_ERROR "UMBRAVA_HOST_BUILD names this build's own folder")
    endif()
    set(UMBRAVA_HOST_DIR "${host_dir}")
    # One stamp per program in this build's folder, touched when the host's program is newer: the
    # data depends on the stamps, not on the host's files, which a clean of this build would
    # otherwise delete from the other build's folder (Ninja cleans a command's byproducts).
    set(UMBRAVA_HOST_STAMPS "${CMAKE_BINARY_DIR}/host_generators")
    set(host_stamps "")
    foreach(name IN LISTS UMBRAVA_HOST_GENERATOR_NAMES)
        list(APPEND host_stamps "${UMBRAVA_HOST_STAMPS}/${name}.stamp")
    endforeach()
    # Runs at every build (Ninja's no-op when the host is up to date), so that an edited generator
    # or source is rebuilt and its data made again there, and copied again here; the stamps are
    # restated, so data whose generator and sources did not change is not copied again.
    add_custom_target(host_generators
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DHOST=${host_dir}"
                "-DTARGETS=${UMBRAVA_HOST_GENERATOR_NAMES}" "-DDATA=${UMBRAVA_HOST_DATA_TARGETS}"
                "-DSTAMPS=${UMBRAVA_HOST_STAMPS}"
                -P "${CMAKE_CURRENT_LIST_DIR}/BuildHostGenerators.cmake"
        BYPRODUCTS ${host_stamps}
        COMMENT "Bringing the generators of ${host_dir} and what they make up to date"
        VERBATIM)
endif()

function(umbrava_generator name command_var depends_var)
    if(NOT name IN_LIST UMBRAVA_HOST_GENERATOR_NAMES)
        message(FATAL_ERROR "umbrava_generator: ${name} is not one of ${UMBRAVA_HOST_GENERATOR_NAMES}")
    endif()
    if(UMBRAVA_HOST_BUILD)
        set(program "${UMBRAVA_HOST_DIR}/tools/${name}/${name}")
        set(${command_var} "${program}" PARENT_SCOPE)
        set(${depends_var} "${UMBRAVA_HOST_STAMPS}/${name}.stamp" host_generators PARENT_SCOPE)
    else()
        set(${command_var} ${name} PARENT_SCOPE)
        set(${depends_var} ${name} PARENT_SCOPE)
    endif()
endfunction()

function(umbrava_generator_step name)
    cmake_parse_arguments(ARG "" "COMMENT" "OUTPUT;ARGS;DEPENDS" ${ARGN})
    umbrava_generator(${name} command depends)
    if(UMBRAVA_HOST_BUILD)
        set(command "${CMAKE_COMMAND}" "-DHOST=${UMBRAVA_HOST_DIR}" "-DBUILD=${CMAKE_BINARY_DIR}"
                    -P "${PROJECT_SOURCE_DIR}/cmake/CopyFromHost.cmake" -- ${ARG_OUTPUT})
        string(APPEND ARG_COMMENT " (copied from ${UMBRAVA_HOST_DIR})")
    else()
        list(APPEND command ${ARG_ARGS})
    endif()
    add_custom_command(
        OUTPUT ${ARG_OUTPUT}
        COMMAND ${command}
        DEPENDS ${depends} ${ARG_DEPENDS}
        COMMENT "${ARG_COMMENT}"
        VERBATIM)
endfunction()

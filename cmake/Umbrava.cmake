# Shared build rules: one static library per folder under src/, one test program per folder
# under tests/, benchmarks and fuzz targets.

set(UMBRAVA_WARNINGS -Wall -Wextra)

# The libraries under src/ from the ground up, as ARCHITECTURE.md's table orders them. A library
# links and includes only libraries before it in this list, so the graph can have no circle; the
# test "layers" checks both (cmake/CheckLayers.cmake).
set(UMBRAVA_LAYERS math raster port foundation script audio platform gv simulation ui gamesound
    online screens)

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt, in sorted
# order, so that a new folder needs no edit here.
function(umbrava_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
    list(SORT children)
    foreach(child IN LISTS children)
        get_filename_component(dir "${child}" DIRECTORY)
        add_subdirectory("${dir}")
    endforeach()
endfunction()

# umbrava_library(<folder> [DEPENDS libs...] [PRIVATE_DEPENDS libs...])
# Builds umbrava_<folder> from every .cpp below the current folder. Includes are written from
# src/ ("foundation/str.h").
function(umbrava_library folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_library(umbrava_${folder} STATIC ${sources})
    add_library(umbrava::${folder} ALIAS umbrava_${folder})
    target_include_directories(umbrava_${folder} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(umbrava_${folder} PRIVATE ${UMBRAVA_WARNINGS})
    target_link_libraries(umbrava_${folder} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    # Our own libraries among the dependencies, for the layer check.
    set(ours "")
    foreach(dep IN LISTS ARG_DEPENDS ARG_PRIVATE_DEPENDS)
        if(dep MATCHES "^umbrava(::|_)(.+)$")
            list(APPEND ours "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY UMBRAVA_LIBRARY_NAMES ${folder})
    set_property(GLOBAL PROPERTY UMBRAVA_LINKS_${folder} "${ours}")
    if(UMBRAVA_FUZZ)
        # The fuzz targets are guided by the coverage of the code they drive, which lives here.
        target_compile_options(umbrava_${folder} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# How much longer a test may run in this build than in the optimised one before CTest stops it:
# the sanitizer builds run several times slower, and more so with every core busy.
set(UMBRAVA_TIMEOUT_SCALE 1 CACHE STRING "Factor on the tests' own time limits (sanitizer builds)")

# umbrava_test_timeout(<test> <seconds>)
# Sets a test's time limit, a guard against a hang given as the optimised build needs it, scaled
# by UMBRAVA_TIMEOUT_SCALE.
function(umbrava_test_timeout test seconds)
    math(EXPR scaled "${seconds} * ${UMBRAVA_TIMEOUT_SCALE}")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${scaled})
endfunction()

# umbrava_whole_shuffled(<program> [SHARDS n] [XVFB] [ENVIRONMENT vars...])
# Registers <program>.whole_shuffled: the program run whole, every case in one process, in
# GoogleTest's order and shuffled with three fixed seeds (tests/support/shuffledrun.sh), so that a
# case which depends on what ran before it fails here although it passes in a process of its own.
# A long program is split into SHARDS entries (<program>.whole_shuffled.<index>), each taking the
# same share of the cases in every run; XVFB runs it under an X server of its own, so that the
# cases that need a display run too. Only with UMBRAVA_WHOLE_SHUFFLED (off in the sanitizer
# builds, whose per-case runs are long enough).
function(umbrava_whole_shuffled program)
    if(NOT UMBRAVA_WHOLE_SHUFFLED)
        return()
    endif()
    cmake_parse_arguments(ARG "XVFB" "SHARDS" "ENVIRONMENT" ${ARGN})
    set(runner "${PROJECT_SOURCE_DIR}/tests/support/shuffledrun.sh")
    set(command "${runner}" $<TARGET_FILE:${program}>)
    if(ARG_XVFB)
        set(command "${PROJECT_SOURCE_DIR}/tests/support/xvfbrun.sh" ${command})
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
        set(name ${program}.whole_shuffled)
        set(environment ${ARG_ENVIRONMENT})
        if(ARG_SHARDS GREATER 1)
            string(APPEND name ".${index}")
            list(APPEND environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${index})
        endif()
        add_test(NAME ${name} COMMAND ${command})
        # A whole run lasts as long as hundreds of single cases: started before them (the cost
        # CTest uses until it has timed a run of its own), so that a whole run does not end the
        # suite alone on one core.
        set_tests_properties(${name} PROPERTIES LABELS whole_shuffled SKIP_RETURN_CODE 77
                                                COST 1000)
        if(environment)
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
        endif()
        umbrava_test_timeout(${name} 300)
    endforeach()
endfunction()

# umbrava_tests(<folder> DEPENDS libs... [LABELS labels...] [SHUFFLED_SHARDS n] [SHUFFLED_XVFB]
#               [SHUFFLED_ENVIRONMENT vars...])
# Builds <folder>_tests from every .cpp in the current folder and registers each test case with
# CTest, with the labels given, and the program whole and shuffled (umbrava_whole_shuffled, with
# SHUFFLED_SHARDS and SHUFFLED_XVFB as its SHARDS and XVFB, and SHUFFLED_ENVIRONMENT added to its
# environment: settings that shorten a stress there, which the per-case entries run whole). Every
# program runs with tests/support's main: a home folder of its own (so tests never see the real
# one, and programs running side by side share none) and the process-wide state put back around
# each test. The target tsan_tests builds the programs labelled tsan.
function(umbrava_tests folder)
    cmake_parse_arguments(ARG "SHUFFLED_XVFB" "SHUFFLED_SHARDS"
                          "DEPENDS;LABELS;SHUFFLED_ENVIRONMENT" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_executable(${folder}_tests ${sources})
    target_compile_options(${folder}_tests PRIVATE ${UMBRAVA_WARNINGS})
    target_link_libraries(${folder}_tests PRIVATE ${ARG_DEPENDS} umbrava_test_main)
    set(properties ENVIRONMENT "UMBRAVA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${folder}_tests
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
    set(shuffled SHARDS "${ARG_SHUFFLED_SHARDS}")
    if(ARG_SHUFFLED_XVFB)
        list(APPEND shuffled XVFB)
    endif()
    umbrava_whole_shuffled(${folder}_tests ${shuffled}
        ENVIRONMENT "UMBRAVA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
                    ${ARG_SHUFFLED_ENVIRONMENT})
    if("tsan" IN_LIST ARG_LABELS)
        if(NOT TARGET tsan_tests)
            add_custom_target(tsan_tests)
        endif()
        add_dependencies(tsan_tests ${folder}_tests)
    endif()
endfunction()

# umbrava_fuzz(<name> SOURCES files... DEPENDS libs...)
# A fuzz target exports LLVMFuzzerTestOneInput. With UMBRAVA_FUZZ it links libFuzzer; otherwise
# a small driver replays inputs. Either way CTest replays the committed corpus fuzz/corpus/<name>.
function(umbrava_fuzz name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE ${UMBRAVA_WARNINGS})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPENDS})
    set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
    if(UMBRAVA_FUZZ)
        target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        add_test(NAME fuzz_replay.${name} COMMAND fuzz_${name} -runs=0 "${corpus}")
    else()
        target_link_libraries(fuzz_${name} PRIVATE umbrava_fuzz_replay)
        add_test(NAME fuzz_replay.${name} COMMAND fuzz_${name} "${corpus}")
    endif()
endfunction()

# umbrava_bench(<area> SOURCES files... DEPENDS libs...)
function(umbrava_bench area)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(bench_${area} ${ARG_SOURCES})
    target_compile_options(bench_${area} PRIVATE ${UMBRAVA_WARNINGS})
    target_link_libraries(bench_${area} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
endfunction()

# Registers the test "layers": every library of src/ links and includes only libraries below it
# (UMBRAVA_LAYERS), so the graph has no circle. Call once, after every library is defined.
function(umbrava_layers_test)
    get_property(names GLOBAL PROPERTY UMBRAVA_LIBRARY_NAMES)
    set(graph "set(LAYERS \"${UMBRAVA_LAYERS}\")\nset(LIBRARIES \"${names}\")\n")
    foreach(name IN LISTS names)
        get_property(links GLOBAL PROPERTY UMBRAVA_LINKS_${name})
        string(APPEND graph "set(LINKS_${name} \"${links}\")\n")
    endforeach()
    file(WRITE "${CMAKE_BINARY_DIR}/layers.cmake" "${graph}")
    add_test(NAME layers
             COMMAND "${CMAKE_COMMAND}" "-DGRAPH=${CMAKE_BINARY_DIR}/layers.cmake"
                     "-DSOURCES=${PROJECT_SOURCE_DIR}/src"
                     -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake")
endfunction()

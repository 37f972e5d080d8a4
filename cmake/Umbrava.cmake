# Shared build rules: one static library per folder under src/, one test program per folder
# under tests/, benchmarks and fuzz targets.

set(UMBRAVA_WARNINGS -Wall -Wextra)

# The functions the fuzz build leaves without coverage (the standard library's, see the file).
# Named from the build folder, where Ninja runs the compiler, so that the option's text is the
# same in every clone and the compiler cache, which hashes that text and not the file, still
# hits: a change to the file needs the cache cleared.
# Other generators run it in each target's folder: they get the whole path.
set(UMBRAVA_FUZZ_COVERAGE_IGNORE_FILE "${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt")
if(CMAKE_GENERATOR MATCHES "Ninja")
    file(RELATIVE_PATH UMBRAVA_FUZZ_COVERAGE_IGNORE_FILE "${CMAKE_BINARY_DIR}"
         "${UMBRAVA_FUZZ_COVERAGE_IGNORE_FILE}")
endif()
set(UMBRAVA_FUZZ_COVERAGE_IGNORE
    "-fsanitize-coverage-ignorelist=${UMBRAVA_FUZZ_COVERAGE_IGNORE_FILE}")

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

# umbrava_library(<folder> [DEPENDS libs...] [PRIVATE_DEPENDS libs...] [ALONE patterns...]
#                  [FUZZ_UNTRACED patterns...])
# Builds umbrava_<folder> from every .cpp below the current folder, in batches
# (umbrava_batch_sources). Includes are written from src/ ("foundation/str.h"). ALONE names the
# sources (globs relative to the folder) that compile as units of their own: those that include
# a system header whose macros would reach the files after them (X11's None and Status through
# SDL, libjpeg's), that define macros of their own, that take compile options of their own, or
# whose code generation should not depend on what shares their unit (the interpreter's loop,
# the pixel kernels).
# FUZZ_UNTRACED names the sources (globs as ALONE's) that the world fuzz targets link without
# coverage instrumentation: code that a world input runs some thousand times and whose branches
# it steers only through the world or not at all (the views, the visual objects' update and
# drawing, the generator's seeding), where libFuzzer's record of every counter and comparison
# cost more than the code itself. In the fuzz build they compile alone in the library,
# instrumented as any other source for the targets whose input they read (the visual objects',
# the layouts'), and a second time, with the sanitizers alone, into the object library
# umbrava_<folder>_untraced, listed in the global property UMBRAVA_FUZZ_UNTRACED. A target that
# links those objects never takes the library's member of the same source: the linker pulls a
# member out of an archive only for a symbol still undefined, and the member, a unit of that
# source alone, defines nothing the objects do not (in a batch it would bring the batch's other
# sources, and with them a second definition of every symbol the objects hold). Elsewhere they
# are batched as any other source.
function(umbrava_library folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS;ALONE;FUZZ_UNTRACED" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    set(alone_patterns ${ARG_ALONE})
    set(untraced "")
    if(UMBRAVA_FUZZ)
        list(APPEND alone_patterns ${ARG_FUZZ_UNTRACED})
    endif()
    foreach(pattern IN LISTS alone_patterns)
        file(GLOB alone "${CMAKE_CURRENT_SOURCE_DIR}/${pattern}")
        if(NOT alone)
            message(FATAL_ERROR "umbrava_library(${folder}): no source matches ${pattern}")
        endif()
        set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        if(UMBRAVA_FUZZ AND pattern IN_LIST ARG_FUZZ_UNTRACED)
            list(APPEND untraced ${alone})
        endif()
    endforeach()
    umbrava_batch_sources(umbrava_${folder} sources)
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
        target_compile_options(umbrava_${folder} PRIVATE -fsanitize=fuzzer-no-link
                               ${UMBRAVA_FUZZ_COVERAGE_IGNORE})
    endif()
    if(untraced)
        add_library(umbrava_${folder}_untraced OBJECT ${untraced})
        target_include_directories(umbrava_${folder}_untraced PRIVATE "${PROJECT_SOURCE_DIR}/src")
        target_compile_options(umbrava_${folder}_untraced PRIVATE ${UMBRAVA_WARNINGS})
        target_link_libraries(umbrava_${folder}_untraced
                              PRIVATE ${ARG_DEPENDS} ${ARG_PRIVATE_DEPENDS})
        set_property(GLOBAL APPEND PROPERTY UMBRAVA_FUZZ_UNTRACED umbrava_${folder}_untraced)
    endif()
endfunction()

# umbrava_build_paths(<target> NAME value [NAME value ...])
# Gives <target> the macros NAME, each a `const char*` that names a place in this checkout or its
# build (a value may hold generator expressions, such as $<TARGET_FILE:...>). The values live in
# one generated source file, and the macros in a generated header, force-included into every unit
# of the target, that names no path. Passed as -D definitions, the paths would differ in every
# clone, and the compiler cache would compile each unit that uses one again in a fresh clone (and
# preprocess every other unit of the target to find out); this way only the small generated file
# is compiled again.
function(umbrava_build_paths target)
    set(header "${CMAKE_CURRENT_BINARY_DIR}/${target}_buildpaths.h")
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_buildpaths.cpp")
    set(declarations "// Generated by umbrava_build_paths: the build paths ${target} uses.\n#pragma once\n")
    set(definitions "// Generated by umbrava_build_paths: the values of ${target}_buildpaths.h.\n")
    set(arguments ${ARGN})
    while(arguments)
        list(POP_FRONT arguments name value)
        string(APPEND declarations
               "extern const char* const umbrava_build_path_${name};\n#define ${name} umbrava_build_path_${name}\n")
        string(APPEND definitions
               "extern const char* const umbrava_build_path_${name} = \"${value}\";\n")
    endwhile()
    file(GENERATE OUTPUT "${header}" CONTENT "${declarations}")
    file(GENERATE OUTPUT "${source}" CONTENT "${definitions}")
    target_sources(${target} PRIVATE "${source}")
    target_compile_options(${target} PRIVATE -include "${header}")
endfunction()

# The standard and GoogleTest headers that nearly every unit of the test programs reads
# (tests/support/testheaders.h) are compiled once with clang into a precompiled header (the target
# umbrava_test_headers, tests/) rather than read again by each unit: cold, the asan-ubsan test
# units took 816 and 933 processor-seconds where they took 1,068 and 993 (two runs each, three
# cores, the machine busy; the programs without the header swung by a third between runs). GCC's
# precompiled header of the same headers, 120 MB, took about as long to load as the headers to
# read (a second saved of a 10 to 18 s unit), and GCC reads none after a unit's first declaration,
# which the build paths' header is (umbrava_build_paths): the optimised and thread sanitizer
# builds read the headers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(UMBRAVA_PRECOMPILE_TEST_HEADERS ON)
else()
    set(UMBRAVA_PRECOMPILE_TEST_HEADERS OFF)
endif()

# umbrava_test_headers(<target>)
# Gives <target> the precompiled test headers, where the build precompiles them. They are compiled
# once for every program, by umbrava_test_headers, whose compile options the target must share:
# clang takes a precompiled header only under the options it was made with. A source with options
# of its own sets SKIP_PRECOMPILE_HEADERS.
# The compiler cache takes a unit that reads a precompiled header only when told that it need not
# see the macros the unit defines before it (pch_defines) nor find out whether it reads the time
# (time_macros: no test does), and only when clang stamps no time in the header. Each clone makes
# its own header, whose bytes name the clone's folders; the cache reads the header's sum instead
# (pch_external_checksum, written by cmake/PrecompiledHeaderSum.sh), the same in every clone, so
# that a fresh clone finds the units in the cache.
function(umbrava_test_headers target)
    if(UMBRAVA_PRECOMPILE_TEST_HEADERS)
        target_precompile_headers(${target} REUSE_FROM umbrava_test_headers)
        if(CCACHE_PROGRAM)
            set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                         env CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_PCH_EXTSUM=true
                         "${CCACHE_PROGRAM}")
        endif()
        target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
endfunction()

# Compiling sources in batches, each batch one unit of a few sources, saves most of a cold build:
# a source spends about as long reading the headers (GoogleTest's above all in a test) and
# emitting their inline code as on its own lines. The libraries and the test programs are built
# so, and the tools' libraries and programs and the benchmarks with them. 0 or 1 compiles every
# source alone. Sixteen rather than eight took a seventh off a cold build's processor time (release
# 2,553 to 2,202 step-seconds, asan-ubsan 2,068 to 1,809; three cores, no compiler cache, a loaded
# machine, one run each), and the libraries gained about as many seconds as the test programs, so
# one size serves all; the longest unit, a test program's, takes under a minute and 1 GB.
set(UMBRAVA_BATCH_SIZE 16 CACHE STRING
    "Sources compiled together as one unit (libraries, tools, test programs, benchmarks)")

# umbrava_batch_sources(<target> <list-variable>)
# Replaces the sources in <list-variable> by generated units that each include up to
# UMBRAVA_BATCH_SIZE of them, in order; a source whose property SKIP_UNITY_BUILD_INCLUSION is set
# stays alone. A source may be named relative to the current source folder. A unit names its
# sources by paths relative to itself, so that its text is the same in every clone and the
# compiler cache finds it again without preprocessing it (CMake's own unity build writes absolute
# paths). The sources themselves stay in the target, as headers.
# The sources of a batch share one scope: a helper in a file's anonymous namespace needs a name of
# its own within the program (two of one name become one overload set, or fail to compile), and a
# `using` at file scope reaches the files after it.
function(umbrava_batch_sources target list_variable)
    set(given ${${list_variable}})
    set(sources "")
    foreach(source IN LISTS given)
        get_filename_component(source "${source}" ABSOLUTE)
        list(APPEND sources "${source}")
    endforeach()
    if(UMBRAVA_BATCH_SIZE LESS 2)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY UMBRAVA_BATCHED_TARGETS ${target})
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches")
    set(units "")
    set(batch "")
    set(index 0)
    list(APPEND sources "")  # an empty entry closes the last batch
    foreach(source IN LISTS sources)
        if(source)
            get_source_file_property(alone "${source}" SKIP_UNITY_BUILD_INCLUSION)
            if(alone OR NOT source MATCHES "\\.(cpp|cc)$")
                list(APPEND units "${source}")
                continue()
            endif()
            list(APPEND batch "${source}")
            set_source_files_properties("${source}" PROPERTIES HEADER_FILE_ONLY ON)
            list(LENGTH batch count)
        endif()
        if(batch AND (NOT source OR count EQUAL UMBRAVA_BATCH_SIZE))
            set(text "// Generated by umbrava_batch_sources: sources of ${target} compiled as one unit.\n")
            foreach(member IN LISTS batch)
                file(RELATIVE_PATH relative "${folder}" "${member}")
                string(APPEND text "#include \"${relative}\"\n")
            endforeach()
            set(unit "${folder}/batch${index}.cpp")
            file(CONFIGURE OUTPUT "${unit}" CONTENT "${text}" @ONLY)
            list(APPEND units "${unit}" ${batch})
            math(EXPR index "${index} + 1")
            set(batch "")
        endif()
    endforeach()
    set(${list_variable} ${units} PARENT_SCOPE)
endfunction()

# umbrava_check_batches()
# Fails the configuration where a source that compiles within a batch has compile options,
# definitions or include folders of its own: a batch unit takes none of its members' properties,
# so they would silently be lost. Such a source must stay alone (umbrava_library's ALONE list, or
# its property SKIP_UNITY_BUILD_INCLUSION before the batching). Call once, after every target is
# defined.
function(umbrava_check_batches)
    get_property(targets GLOBAL PROPERTY UMBRAVA_BATCHED_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            get_source_file_property(batched "${source}" TARGET_DIRECTORY ${target}
                                     HEADER_FILE_ONLY)
            if(NOT batched)
                continue()
            endif()
            foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
                get_source_file_property(value "${source}" TARGET_DIRECTORY ${target}
                                         ${property})
                if(value)
                    message(FATAL_ERROR "${source} has ${property} of its own but compiles in a "
                                        "batch of ${target}: it must compile alone")
                endif()
            endforeach()
        endforeach()
    endforeach()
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

# How the test programs are registered with CTest: "cases" (one entry per test case, each case a
# process of its own) or "whole" (one entry per program, every case in one process, in
# GoogleTest's order: the sanitizer build, where a process's start-up and loading cost as much as
# many a case).
set(UMBRAVA_TEST_ENTRIES cases CACHE STRING "Test entries per program: cases or whole")
set_property(CACHE UMBRAVA_TEST_ENTRIES PROPERTY STRINGS cases whole)

# umbrava_case_entries(<program> [PROPERTIES ...])
# Registers each test case of <program> with CTest (gtest_discover_tests, with the properties
# given), unless the build registers whole programs instead.
function(umbrava_case_entries program)
    if(UMBRAVA_TEST_ENTRIES STREQUAL "whole")
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
    gtest_discover_tests(${program}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${ARG_PROPERTIES})
endfunction()

# umbrava_whole_runs(<program> [SHARDS n] [XVFB] [ENVIRONMENT vars...] [LABELS labels...]
#                    [SHUFFLED_ENVIRONMENT vars...])
# Registers the program run whole, every case in one process, so that a case which depends on
# what ran before it fails although it passes in a process of its own:
# - <program>.whole, in GoogleTest's order, where the build registers whole programs
#   (UMBRAVA_TEST_ENTRIES whole: the sanitizer build);
# - <program>.whole_shuffled, shuffled with three fixed seeds (tests/support/shuffledrun.sh),
#   with UMBRAVA_WHOLE_SHUFFLED (the optimised build, whose per-case entries leave the order to
#   the sanitizer build's whole entries). SHUFFLED_ENVIRONMENT is added there alone (settings
#   that shorten a stress, which the other entries run whole).
# A long program is split into SHARDS entries (<name>.<index>), each taking the same share of the
# cases in every run; XVFB runs it under an X server of its own, so that the cases that need a
# display run too.
function(umbrava_whole_runs program)
    cmake_parse_arguments(ARG "XVFB" "SHARDS" "ENVIRONMENT;LABELS;SHUFFLED_ENVIRONMENT" ${ARGN})
    set(runs)
    if(UMBRAVA_TEST_ENTRIES STREQUAL "whole")
        list(APPEND runs whole)
    endif()
    if(UMBRAVA_WHOLE_SHUFFLED)
        list(APPEND runs whole_shuffled)
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(run IN LISTS runs)
        if(run STREQUAL "whole")
            # Every case's start, end and output, so that the one running when the process
            # stopped (a sanitizer's report) and the skipped ones are named.
            set(command $<TARGET_FILE:${program}>)
            set(environment ${ARG_ENVIRONMENT})
        else()
            set(command "${PROJECT_SOURCE_DIR}/tests/support/shuffledrun.sh" --shuffled-only
                        $<TARGET_FILE:${program}>)
            set(environment ${ARG_ENVIRONMENT} ${ARG_SHUFFLED_ENVIRONMENT})
        endif()
        if(ARG_XVFB)
            set(command "${PROJECT_SOURCE_DIR}/tests/support/xvfbrun.sh" ${command})
        endif()
        foreach(index RANGE ${last})
            set(name ${program}.${run})
            set(shard_environment ${environment})
            if(ARG_SHARDS GREATER 1)
                string(APPEND name ".${index}")
                list(APPEND shard_environment GTEST_TOTAL_SHARDS=${ARG_SHARDS}
                            GTEST_SHARD_INDEX=${index})
            endif()
            add_test(NAME ${name} COMMAND ${command})
            # A whole run lasts as long as hundreds of single cases: started before them (the
            # cost CTest uses until it has timed a run of its own), so that a whole run does not
            # end the suite alone on one core.
            set(labels ${run} ${ARG_LABELS})
            set_tests_properties(${name} PROPERTIES LABELS "${labels}" SKIP_RETURN_CODE 77
                                                    COST 1000)
            if(shard_environment)
                set_tests_properties(${name} PROPERTIES ENVIRONMENT "${shard_environment}")
            endif()
            umbrava_test_timeout(${name} 300)
        endforeach()
    endforeach()
endfunction()

# umbrava_tests(<folder> DEPENDS libs... [LABELS labels...] [SHUFFLED_SHARDS n] [SHUFFLED_XVFB]
#               [SHUFFLED_ENVIRONMENT vars...])
# Builds <folder>_tests from every .cpp in the current folder and registers it with CTest: each
# test case, with the labels given (umbrava_case_entries), and the program whole
# (umbrava_whole_runs, with SHUFFLED_SHARDS and SHUFFLED_XVFB as its SHARDS and XVFB, and
# SHUFFLED_ENVIRONMENT). Every program runs with tests/support's main: a home folder of its own
# (so tests never see the real one, and programs running side by side share none) and the
# process-wide state put back around each test. The target tsan_tests builds the programs
# labelled tsan.
function(umbrava_tests folder)
    cmake_parse_arguments(ARG "SHUFFLED_XVFB" "SHUFFLED_SHARDS"
                          "DEPENDS;LABELS;SHUFFLED_ENVIRONMENT" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    umbrava_batch_sources(${folder}_tests sources)
    add_executable(${folder}_tests ${sources})
    target_compile_options(${folder}_tests PRIVATE ${UMBRAVA_WARNINGS})
    target_link_libraries(${folder}_tests PRIVATE ${ARG_DEPENDS} umbrava_test_main)
    umbrava_test_headers(${folder}_tests)
    set(properties ENVIRONMENT "UMBRAVA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    umbrava_case_entries(${folder}_tests PROPERTIES ${properties})
    set(whole SHARDS "${ARG_SHUFFLED_SHARDS}" LABELS ${ARG_LABELS})
    if(ARG_SHUFFLED_XVFB)
        list(APPEND whole XVFB)
    endif()
    umbrava_whole_runs(${folder}_tests ${whole}
        ENVIRONMENT "UMBRAVA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
        SHUFFLED_ENVIRONMENT ${ARG_SHUFFLED_ENVIRONMENT})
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
        target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${UMBRAVA_FUZZ_COVERAGE_IGNORE})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        add_test(NAME fuzz_replay.${name} COMMAND fuzz_${name} -runs=0 "${corpus}")
    else()
        target_link_libraries(fuzz_${name} PRIVATE umbrava_fuzz_replay)
        add_test(NAME fuzz_replay.${name} COMMAND fuzz_${name} "${corpus}")
    endif()
endfunction()

# umbrava_bench(<area> SOURCES files... DEPENDS libs...)
# Builds bench_<area> from the sources, in batches (umbrava_batch_sources).
function(umbrava_bench area)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    umbrava_batch_sources(bench_${area} ARG_SOURCES)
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

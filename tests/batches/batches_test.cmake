# Configures the scratch project once a case: a source given options, definitions or include
# folders of its own after its target was batched fails the configuration, naming the source, the
# property and the target (the batch unit would compile it without them); the same source kept
# alone, or no properties at all, configures. The batch units name their sources by relative
# paths, so that another clone's units are the same text for the compiler cache.
cmake_minimum_required(VERSION 3.25)
foreach(variable UMBRAVA_CMAKE_DIR PROJECT WORK GENERATOR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "batches_test: ${variable} not given")
    endif()
endforeach()

# NAME|EXPECTED-RESULT[|EXPECTED-TEXT]: the configure's exit status (0 or 1) and what it must say.
set(cases
    "plain|0"
    "alone|0"
    "options|1|b.cpp has COMPILE_OPTIONS of its own but compiles in a batch of scratch_batched"
    "definitions|1|b.cpp has COMPILE_DEFINITIONS of its own but compiles in a batch of \
scratch_batched"
    "includes|1|b.cpp has INCLUDE_DIRECTORIES of its own but compiles in a batch of \
scratch_batched")
set(failures "")
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 expected)
    list(LENGTH fields count)
    set(text "")
    if(count GREATER 2)
        list(GET fields 2 text)
    endif()
    file(REMOVE_RECURSE "${WORK}/${name}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${PROJECT}" -B "${WORK}/${name}"
                            -G "${GENERATOR}" "-DUMBRAVA_CMAKE_DIR=${UMBRAVA_CMAKE_DIR}"
                            "-DCASE=${name}"
                            -DUMBRAVA_BATCH_SIZE=2
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        set(result 1)
    endif()
    # CMake folds long messages: compare with the lines joined.
    string(REGEX REPLACE "[ \n]+" " " joined "${output}")
    if(NOT result EQUAL expected)
        string(APPEND failures
               "${name}: configure exited ${result}, expected ${expected}:\n${output}\n")
    elseif(text AND NOT joined MATCHES "${text}")
        string(APPEND failures "${name}: no \"${text}\" in:\n${output}\n")
    elseif(expected EQUAL 0)
        # Three sources two a batch: a, b in the first unit; c in the second (b alone when kept so).
        set(unit_dir "${WORK}/${name}/sub/scratch_batched_batches")
        file(READ "${unit_dir}/batch0.cpp" first)
        if(NOT EXISTS "${unit_dir}/batch1.cpp" AND name STREQUAL "plain")
            string(APPEND failures "${name}: three sources two a batch made one unit\n")
        endif()
        if(first MATCHES "#include \"/")
            string(APPEND failures
                   "${name}: a unit names a source by its absolute path:\n${first}\n")
        endif()
        if(NOT first MATCHES "#include \"[^\"]*/sub/a\\.cpp\"")
            string(APPEND failures
                   "${name}: the first unit does not include sub/a.cpp:\n${first}\n")
        endif()
        if(name STREQUAL "alone" AND first MATCHES "b\\.cpp")
            string(APPEND failures "${name}: the source kept alone is in a batch:\n${first}\n")
        endif()
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()

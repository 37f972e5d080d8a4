# Makes a small precompiled header through the launcher in two clones at different folders, then
# in one of them again after each change to what the header is made from. The compiler cache
# hands out a unit compiled against another header exactly when two different headers get the
# same sum, so:
# - both clones' sums are the same (else no clone finds the other's units);
# - a declaration, a macro, lines moved in an included header, and another option each change the
#   sum;
# - a failed compile leaves no sum behind, not even the one of the header before, and a sum that
#   cannot be written fails the compile and takes the header with it;
# - a compile that makes no precompiled header passes through and writes no sum.
cmake_minimum_required(VERSION 3.25)
foreach(variable SCRIPT COMPILER WORK)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "headersum_test: ${variable} not given")
    endif()
endforeach()
if(NOT COMPILER OR NOT EXISTS "${COMPILER}")
    message("skipped: no clang++ to make precompiled headers with")
    cmake_language(EXIT 77)
endif()

set(failures "")
file(REMOVE_RECURSE "${WORK}")

# write_clone(<folder> <inner header's text>)
function(write_clone folder inner)
    file(WRITE "${folder}/support/all.h" "#pragma once\n#include \"inner.h\"\n#include <vector>\n")
    file(WRITE "${folder}/support/inner.h" "${inner}")
    file(WRITE "${folder}/build/pch.hxx.cxx" "/* empty */\n")
endfunction()

# make_header(<folder> <result variable> <sum variable> [option...]): makes the header as the
# build does (the header force-included into an empty source), from the clone's build folder;
# the sum is empty when none was written.
function(make_header folder result_variable sum_variable)
    set(pch "${folder}/build/pch.hxx.pch")
    execute_process(
        COMMAND bash "${SCRIPT}" "${folder}" "${COMPILER}" -std=c++20 ${ARGN}
                -I "${folder}/support" -Xclang -fno-pch-timestamp -Xclang -emit-pch
                -include "${folder}/support/all.h" -x c++-header
                -MD -MT pch.hxx.pch -MF pch.hxx.pch.d -o pch.hxx.pch -c "${folder}/build/pch.hxx.cxx"
        WORKING_DIRECTORY "${folder}/build" RESULT_VARIABLE result ERROR_VARIABLE errors)
    set(sum "")
    if(EXISTS "${pch}.sum")
        file(READ "${pch}.sum" sum)
    endif()
    if(result EQUAL 0 AND NOT EXISTS "${pch}")
        set(result "no header made")
    endif()
    set(${result_variable} "${result}" PARENT_SCOPE)
    set(${sum_variable} "${sum}" PARENT_SCOPE)
endfunction()

set(inner "int answer();\n#define ANSWER 42\n")
write_clone("${WORK}/a" "${inner}")
write_clone("${WORK}/elsewhere/b" "${inner}")
make_header("${WORK}/a" result_a sum_a)
make_header("${WORK}/elsewhere/b" result_b sum_b)
if(NOT result_a EQUAL 0 OR NOT result_b EQUAL 0 OR sum_a STREQUAL "")
    message(FATAL_ERROR "headersum_test: the header was not made (${result_a}, ${result_b})")
endif()
if(NOT sum_a STREQUAL sum_b)
    string(APPEND failures "two clones of the same header have different sums\n")
endif()

# check_change(<name> <inner header's text> [option...]): the change must give a sum of its own.
# (Each case is a call: the headers' text holds semicolons, which would split a list of cases.)
function(check_change name text)
    write_clone("${WORK}/a" "${text}")
    make_header("${WORK}/a" result sum ${ARGN})
    if(NOT result EQUAL 0)
        set(failures "${failures}${name}: the header was not made (${result})\n" PARENT_SCOPE)
    elseif(sum STREQUAL sum_a)
        set(failures "${failures}${name}: the sum stayed the same\n" PARENT_SCOPE)
    endif()
endfunction()
check_change("a declaration" "int answer();\nint question();\n#define ANSWER 42\n")
check_change("a macro" "int answer();\n#define ANSWER 42\n#define QUESTION 6\n")
# Comment lines on top: without line markers the preprocessed text would be the same.
string(REPEAT "// a comment\n" 20 comments)
check_change("lines moved" "${comments}${inner}")
check_change("an option" "${inner}" -DUMBRAVA_SCRATCH=1)

# The header as first made again: its first sum back (the sum says what the header holds, not
# when it was made).
write_clone("${WORK}/a" "${inner}")
make_header("${WORK}/a" result sum)
if(NOT sum STREQUAL sum_a)
    string(APPEND failures "the same header made again has another sum\n")
endif()

write_clone("${WORK}/a" "int answer(\n")
make_header("${WORK}/a" result sum)
if(result EQUAL 0)
    string(APPEND failures "a header that does not compile was reported made\n")
endif()
if(EXISTS "${WORK}/a/build/pch.hxx.pch.sum")
    string(APPEND failures "a header that does not compile left a sum\n")
endif()

# A sum that cannot be written (a folder in the way) fails the compile and takes the header with
# it: the build makes both again.
write_clone("${WORK}/a" "${inner}")
file(MAKE_DIRECTORY "${WORK}/a/build/pch.hxx.pch.sum.new")
make_header("${WORK}/a" result sum)
if(result EQUAL 0 OR EXISTS "${WORK}/a/build/pch.hxx.pch" OR NOT sum STREQUAL "")
    string(APPEND failures "a sum that could not be written: reported made (${result}) or left "
           "the header or a sum\n")
endif()
file(REMOVE_RECURSE "${WORK}/a/build/pch.hxx.pch.sum.new")

file(REMOVE "${WORK}/a/build/pch.hxx.pch.sum")
file(WRITE "${WORK}/a/build/unit.cpp" "int answer() { return ANSWER; }\n")
execute_process(
    COMMAND bash "${SCRIPT}" "${WORK}/a" "${COMPILER}" -std=c++20 -I "${WORK}/a/support"
            -include inner.h -o unit.o -c unit.cpp
    WORKING_DIRECTORY "${WORK}/a/build" RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/a/build/unit.o")
    string(APPEND failures "a plain compile through the launcher failed (${result})\n")
endif()
file(GLOB sums "${WORK}/a/build/*.sum")
if(sums)
    string(APPEND failures "a plain compile wrote a sum: ${sums}\n")
endif()

if(failures)
    message(FATAL_ERROR "headersum_test:\n${failures}")
endif()
file(REMOVE_RECURSE "${WORK}")

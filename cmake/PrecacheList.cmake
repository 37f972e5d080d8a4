# Writes the start-up loader's precache list: every visual description the game's data names (the
# "Animator Name" of every definition under LOGIC) and the art makes (every "describe NAME" of the
# art's group files GROUPS, a ";"-list), once each, "level1" first and then in name order, one
# name a line, every line ending in LF. The file is written only when its text changes.
#
#   cmake -DOUTPUT=<list> -DLOGIC=<dir> -DGROUPS=<files> -P PrecacheList.cmake
foreach(var IN ITEMS OUTPUT LOGIC GROUPS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "PrecacheList.cmake: ${var} is not set")
    endif()
endforeach()

# Appends to the list out the first group of pattern in every line of the files that matches it.
function(collect_names out pattern)
    set(names ${${out}})
    foreach(file IN LISTS ARGN)
        file(STRINGS "${file}" lines REGEX "${pattern}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^.*${pattern}.*$" "\\1" name "${line}")
            list(APPEND names "${name}")
        endforeach()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

set(names "")
collect_names(names "^[ \t]*describe[ \t]+([^ \t]+)" ${GROUPS})
file(GLOB definitions "${LOGIC}/*.xml")
collect_names(names "<Animator[ \t]+Name=\"([^\"]+)\"" ${definitions})

list(REMOVE_DUPLICATES names)
list(SORT names)
list(REMOVE_ITEM names level1)
set(text "level1\n")
foreach(name IN LISTS names)
    string(APPEND text "${name}\n")
endforeach()

set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()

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

set(names "")
foreach(group IN LISTS GROUPS)
    file(STRINGS "${group}" lines REGEX "^[ \t]*describe[ \t]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*describe[ \t]+([^ \t]+).*$" "\\1" name "${line}")
        list(APPEND names "${name}")
    endforeach()
endforeach()
file(GLOB definitions "${LOGIC}/*.xml")
foreach(definition IN LISTS definitions)
    file(STRINGS "${definition}" lines REGEX "<Animator[ \t]+Name=\"[^\"]+\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^.*<Animator[ \t]+Name=\"([^\"]+)\".*$" "\\1" name "${line}")
        list(APPEND names "${name}")
    endforeach()
endforeach()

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

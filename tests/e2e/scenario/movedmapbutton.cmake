# cmake -DE2E=<umbrava_e2e> -DGAME=<umbrava's folder> -DCOPY=<folder> -DRUN=<folder>
#       -P movedmapbutton.cmake
# The checks follow the layouts, not a recorded picture: the game plays its built folder while the
# checks expect a copy of that folder's assets in which "scripts/game.lua" puts the status panel's
# "map" button elsewhere on the panel (its rectangle alone changed, onto bare panel). The first
# start, played up to the step that follows Skip (the last to check the panel buttons), must then
# fail exactly the checks of the map button: umbrava_e2e judges that itself (--expect-failures).
cmake_minimum_required(VERSION 3.25)
foreach(variable E2E GAME COPY RUN)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "movedmapbutton.cmake: ${variable} is not set")
    endif()
endforeach()

# Where the copy puts the button: the panel's bare left end, clear of every other window.
set(moved_x 20)
set(moved_y 21)

file(REMOVE_RECURSE "${COPY}")
file(MAKE_DIRECTORY "${COPY}")
file(COPY "${GAME}/assets" DESTINATION "${COPY}")
set(layout "${COPY}/assets/scripts/game.lua")
file(READ "${layout}" text)
string(REGEX REPLACE "PanelButton\\(\"map\", [0-9]+, [0-9]+,"
       "PanelButton(\"map\", ${moved_x}, ${moved_y}," moved "${text}")
if(moved STREQUAL text)
    message(FATAL_ERROR
            "no line of ${layout} places the panel button \"map\" (PanelButton(\"map\", X, Y, ...))")
endif()
file(WRITE "${layout}" "${moved}")

execute_process(COMMAND "${E2E}" --layouts "${COPY}" --run "${RUN}"
                        --until "Skip: no tutorial window" --expect-failures "the panel button map"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR
            "the run did not fail exactly the checks of the moved map button (status ${result})")
endif()

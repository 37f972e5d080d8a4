# X11's client libraries as imported targets (X11::X11, X11::Xtst, X11::Xfixes), found by their
# headers and libraries alone. CMake's own FindX11 also builds and links a test program for each of
# several socket and name functions of the C library, which no target here uses: under the
# sanitizers every such program links their runtimes, and FindX11 took six seconds of each
# asan-ubsan configure (two of a release one).
include_guard(GLOBAL)

# umbrava_x11_target(<name> <header> <library> [<target it needs>...])
function(umbrava_x11_target name header library)
    find_path(UMBRAVA_X11_${name}_INCLUDE_DIR "${header}")
    find_library(UMBRAVA_X11_${name}_LIBRARY "${library}")
    if(NOT UMBRAVA_X11_${name}_INCLUDE_DIR OR NOT UMBRAVA_X11_${name}_LIBRARY)
        message(FATAL_ERROR "X11's ${library} library and its header ${header} are needed "
                            "(scripts/setup.sh installs them)")
    endif()
    add_library(X11::${name} UNKNOWN IMPORTED GLOBAL)
    set_target_properties(X11::${name} PROPERTIES
        IMPORTED_LOCATION "${UMBRAVA_X11_${name}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${UMBRAVA_X11_${name}_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

umbrava_x11_target(X11 X11/Xlib.h X11)
umbrava_x11_target(Xtst X11/extensions/XTest.h Xtst X11::X11)
umbrava_x11_target(Xfixes X11/extensions/Xfixes.h Xfixes X11::X11)

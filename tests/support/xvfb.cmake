# umbrava_xvfb_test(<name> <command>...)
# A test that needs an X server runs under an Xvfb of its own with a 1280 × 720 screen of 24-bit
# colour, started and stopped by xvfbrun.sh, on a display number the server picks itself: such
# tests run side by side, and next to those of another checkout. Without Xvfb the test is skipped
# with a message (scripts/setup.sh installs it). Under LeakSanitizer the allocations the X and SDL
# libraries keep for the process's life are suppressed (lsan-x11.supp), never the project's own.
# Every such test has the label "xvfb". Such a test plays a real program for seconds, so it has a
# cost that starts it before the short cases: a fresh clone has no record of earlier runs' times,
# and a long test CTest came to last would run alone at the end. Included by the test folders
# that use it.
include_guard(GLOBAL)

function(umbrava_xvfb_test name)
    add_test(NAME ${name} COMMAND "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/xvfbrun.sh" ${ARGN})
    set_tests_properties(${name} PROPERTIES LABELS xvfb SKIP_RETURN_CODE 77 COST 500 ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lsan-x11.supp:print_suppressions=0")
    umbrava_test_timeout(${name} 120)
endfunction()

#!/bin/sh
# Runs a world fuzz target over inputs with the temporary folder a fresh, empty one of the test's
# own, and checks that the run succeeds and leaves that folder empty: the target's world driver,
# kept to the process's end, makes a folder there that must not outlive the process.
#
#   leaves_no_folder.sh PROGRAM ARGS...   ARGS are the program's (the inputs, and libFuzzer's
#                                         "-runs=0" where it is linked)
program="$1"
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/leaves_no_folder.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT

TMPDIR="$dir" "$program" "$@" >"$dir.out" 2>&1
status=$?
if [ $status -ne 0 ]; then
    cat "$dir.out"
    rm -f "$dir.out"
    echo "FAIL: the run ended with status $status"
    exit 1
fi
rm -f "$dir.out"
left=$(ls -A "$dir")
if [ -n "$left" ]; then
    echo "FAIL: the run left in its temporary folder: $left"
    exit 1
fi
echo "the run left its temporary folder empty"

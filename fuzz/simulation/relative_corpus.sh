#!/bin/sh
# Runs a world fuzz target from a fresh folder of the test's own over a copy of inputs named by a
# relative path, and checks that the run succeeds: the target's world driver works in the game's
# folder, and libFuzzer (or the replay) must still find the inputs by the path it was given. An
# input it cannot read fails the replay; under libFuzzer every input then reads as empty, no
# input is found interesting and the run fails.
#
#   relative_corpus.sh INPUTS PROGRAM ARGS...   ARGS come before the inputs (libFuzzer's
#                                               "-runs=1" where it is linked)
inputs="$1"
program="$2"
shift 2
dir=$(mktemp -d "${TMPDIR:-/tmp}/relative_corpus.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT

cp -r "$inputs" "$dir/inputs" || exit 1
(cd "$dir" && "$program" "$@" inputs) >"$dir/out" 2>&1
status=$?
if [ $status -ne 0 ]; then
    cat "$dir/out"
    echo "FAIL: the run over a relative path ended with status $status"
    exit 1
fi
echo "the run over a relative path succeeded"

#!/usr/bin/env bash
# shuffledrun.sh [--shuffled-only] PROGRAM [ARGUMENT...]
# Runs a GoogleTest program whole, every case in one process: once in the order GoogleTest runs
# it (left out with --shuffled-only: CTest's entries <program>.whole run it so in the sanitizer
# build), then shuffled (--gtest_shuffle) with each of a fixed list of seeds, so that a failure
# can be replayed with the seed printed. CTest otherwise runs each case in a process of its own,
# where a case that depends on what ran before it (a setting, a singleton or a sticky flag left
# behind) passes; here it fails.
# A program too long for one run is split with GoogleTest's own sharding: CTest sets
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX, and every run (in order and shuffled) takes the same
# share of the cases.
# Each run prints only its failures and skipped cases (--gtest_brief) and its summary. Every run
# is made whatever the one before it gave; exits non-zero when any run failed.
set -u

# UMBRAVA_SHUFFLE_SEEDS (a list of numbers) replaces the seeds for a wider hunt by hand; CTest
# runs the fixed list.
if [ -n "${UMBRAVA_SHUFFLE_SEEDS:-}" ]; then
    read -r -a seeds <<< "$UMBRAVA_SHUFFLE_SEEDS"
else
    seeds=(1 2 3)
fi
readonly seeds

in_order=1
if [ "${1:-}" = "--shuffled-only" ]; then
    in_order=0
    shift
fi
if [ $# -lt 1 ]; then
    echo "usage: shuffledrun.sh [--shuffled-only] PROGRAM [ARGUMENT...]" >&2
    exit 2
fi

status=0
failed_runs=()
# run LABEL ARGUMENT...: one whole run of the program with the arguments given.
run() {
    local label="$1" code
    shift
    echo "== shuffledrun: $label: $*"
    "$@" --gtest_brief=1
    code=$?
    if [ "$code" -ne 0 ]; then
        echo "== shuffledrun: $label failed (exit status $code)"
        failed_runs+=("$label")
        status=1
    fi
}

if [ -n "${GTEST_TOTAL_SHARDS:-}" ]; then
    echo "== shuffledrun: shard ${GTEST_SHARD_INDEX:-0} of $GTEST_TOTAL_SHARDS"
fi
if [ "$in_order" = 1 ]; then
    run "in order" "$@"
fi
for seed in "${seeds[@]}"; do
    run "shuffled, seed $seed" "$@" --gtest_shuffle "--gtest_random_seed=$seed"
done
if [ "$status" -ne 0 ]; then
    echo "== shuffledrun: failed runs: ${failed_runs[*]}"
fi
exit "$status"

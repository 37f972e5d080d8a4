#!/usr/bin/env bash
# Sets up the machine, builds and runs the whole test suite: once optimised (release), once under
# AddressSanitizer and UndefinedBehaviorSanitizer (asan-ubsan, clang, which also replays the fuzz
# corpora); then the thread-stress tests alone (label tsan) under ThreadSanitizer. Tests run in
# parallel: two a core in release, one a core under the sanitizers (CTEST_PARALLEL_LEVEL, when
# set, says how many for every preset). Each sanitizer preset is built in the background, at the
# lowest priority, while the tests before it run.
# A test that fails fails the run: no test gets a second try. The end of the output names every
# skipped test with its reason, then every failed test with the last lines of its output, and last
# of all every failure once more (failed tests, failed builds, a changed source tree).
# Prints the wall time of each configure, build and test run, and how long each stage waited for
# its background build. Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh || exit 1

# How many tests run at a time. CTest presets cannot say "every core" on CMake 3.25 ("jobs": 0 runs
# one test at a time), so the count is given here. Under the sanitizers the tests keep their cores
# busy, and more than one a core only made them contend (two cores: 493 s one a core, 525 two).
# In release many entries spend most of their time waiting: on an X server and the game it drives,
# the island's clock, a sound device's playback in real time, a process killed and started again;
# one a core left the cores idle meanwhile (two cores: 701 s one a core, 543 three, 526 four).
cores=$(nproc)
sanitized_jobs="${CTEST_PARALLEL_LEVEL:-$cores}"
release_jobs="${CTEST_PARALLEL_LEVEL:-$((2 * cores))}"

# The compiler cache keys paths relative to the checkout and leaves the build folder out of the
# debug builds' keys, so that a fresh clone elsewhere on the same machine reuses what an earlier
# clone compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

timings=()
# timed LABEL COMMAND...: runs the command and notes its wall time under the label.
timed() {
    local label="$1" start status tenths
    shift
    start=$(date +%s%N)
    "$@"
    status=$?
    tenths=$((($(date +%s%N) - start) / 100000000))
    timings+=("$(printf '%-20s %5d.%d s' "$label" $((tenths / 10)) $((tenths % 10)))")
    return $status
}

# The tests start some four thousand processes, and each faults its heap in a page at a time: on a
# virtual machine a fault costs over ten microseconds, and a typical screen test took 7,500 of
# them, a third of its processor time. With the C library's heap on huge pages, where the kernel
# gives them on request (transparent huge pages in "madvise" mode), the same test takes about
# 1,400 faults and 40 % less processor time, and the release tests on two cores took 518 and
# 543 s against 582, 622 and 661. The sanitizers' allocators are their own and ignore it.
tests_tunables="${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}"

# run_tests PRESET CTEST-ARGUMENTS...: the preset's tests, each run once; what CTest printed is
# kept in the build folder.
run_tests() {
    local preset="$1"
    shift
    mkdir -p "build/$preset"
    GLIBC_TUNABLES="$tests_tunables" ctest "$@" | tee "build/$preset/ctest-output.log"
}

# No build or test may write into the source tree: what git sees must be the same at the end.
tree_before=$(git status --porcelain 2>/dev/null)

# CTest's records of an earlier run would stand for this one where a preset does not get as far
# as its tests (a failed build): its old skipped and failed tests would be reported as this run's.
rm -f build/*/ctest-output.log build/*/Testing/Temporary/LastTest.log \
    build/*/Testing/Temporary/LastTestsFailed.log
status=0
failed_presets=()
# What failed but a test (a build, the source tree changed), for the very last lines.
failures=()

# The sanitizer presets are configured and built in the background while the tests before them
# run: the asan-ubsan build beside the release tests, the tsan build beside the asan-ubsan tests.
# The release tests leave part of each core idle while their entries wait on X servers, clocks and
# sound played in real time, and a build at the lowest priority takes that idle time (the tests
# are made to pass with a second build beside them). A configure is one process that
# keeps one core busy for several seconds. What a background step prints comes when it is waited
# for, under its stage's heading.
declare -A beside_pid=() beside_dir=() beside_since=()
# start_beside PRESET TARGET BESIDE: configures PRESET in the background, then builds TARGET (when
# empty, everything) at the lowest priority; BESIDE says what runs meanwhile, for the timings.
start_beside() {
    local preset="$1" target="$2" dir
    dir=$(mktemp -d)
    beside_dir[$preset]=$dir
    beside_since[$preset]=$3
    (
        # step NAME COMMAND...: runs the command, its output into NAME.log, its wall time in
        # tenths of a second into NAME.tenths.
        step() {
            local name="$1" start status
            shift
            start=$(date +%s%N)
            "$@" >"$dir/$name.log" 2>&1
            status=$?
            echo $((($(date +%s%N) - start) / 100000000)) >"$dir/$name.tenths"
            return $status
        }
        # A configure's standard output is its progress and its preset's variables, which say
        # nothing when it works (as in the release stage's configure); its errors come on its
        # error output.
        configure_quietly() { cmake --preset "$preset" >/dev/null; }
        step configure configure_quietly || exit 1
        step build nice -n 19 cmake --build --preset "$preset" ${target:+--target "$target"}
    ) &
    beside_pid[$preset]=$!
}
# note_beside PRESET NAME: prints what the background step printed and notes its wall time.
note_beside() {
    local preset="$1" name="$2" dir="${beside_dir[$1]}" tenths
    [ -f "$dir/$name.tenths" ] || return 0
    if [ "$name" = configure ]; then
        cat "$dir/$name.log" >&2
    else
        cat "$dir/$name.log"
    fi
    tenths=$(cat "$dir/$name.tenths")
    timings+=("$(printf '%-20s %5d.%d s%s' "$preset $name" $((tenths / 10)) $((tenths % 10)) \
        "${beside_since[$preset]:+, beside the ${beside_since[$preset]}}")")
}
# await_beside PRESET: waits for PRESET's background configure and build; the time waited is noted
# as the stage's "wait". Fails when either failed.
await_beside() {
    local preset="$1" status
    timed "$preset wait" wait "${beside_pid[$preset]}"
    status=$?
    note_beside "$preset" configure
    note_beside "$preset" build
    rm -rf "${beside_dir[$preset]}"
    return $status
}
# run_stage PRESET: the preset's tests, after its build; notes a failure.
run_stage() {
    local preset="$1" jobs=$sanitized_jobs
    shift
    [ "$preset" != release ] || jobs=$release_jobs
    timed "$preset tests" run_tests "$preset" --preset "$preset" -j "$jobs" "$@" ||
        { status=1; failed_presets+=("$preset"); }
}
# build_failed PRESET: notes that the preset's configure or build failed.
build_failed() {
    echo "== $1: build failed"
    status=1
    failures+=("$1: build failed")
}

echo "== release"
if timed "release configure" cmake --preset release >/dev/null &&
    timed "release build" cmake --build --preset release; then
    start_beside asan-ubsan "" "release tests"
    run_stage release
else
    build_failed release
    start_beside asan-ubsan "" ""
fi
echo "== asan-ubsan"
# Only the programs labelled tsan are built under ThreadSanitizer (the target tsan_tests).
if await_beside asan-ubsan; then
    start_beside tsan tsan_tests "asan-ubsan tests"
    run_stage asan-ubsan
else
    build_failed asan-ubsan
    start_beside tsan tsan_tests ""
fi
echo "== tsan"
if await_beside tsan; then
    run_stage tsan -L tsan
else
    build_failed tsan
fi
tree_after=$(git status --porcelain 2>/dev/null)
if [ "$tree_before" != "$tree_after" ]; then
    echo "== the build or the tests changed the source tree:"
    diff <(echo "$tree_before") <(echo "$tree_after")
    status=1
    failures+=("the build or the tests changed the source tree")
fi
# Every skipped test with its reason, from CTest's record of each preset's run: the lines
# GoogleTest prints after "Skipped" (GTEST_SKIP's message), or a runner's own "skipped:" line. In
# a program run whole, the case's name follows the entry's.
for preset in release asan-ubsan tsan; do
    skipped=$(awk '/^[0-9]+\/[0-9]+ Test: / {name = $3; on = 0; reason = ""; next}
        /: Skipped$/ {on = 1; reason = ""; next}
        on && /^\[  SKIPPED \]/ {
            c = $4; sub(/,$/, "", c)
            c = (c ~ /[.]/ && c !~ /[.]$/ && c != name) ? " " c : ""
            print "-- " name c ": " reason; on = 0; next}
        on && NF {reason = reason (reason == "" ? "" : " ") $0; next}
        /^skipped: / {print "-- " name ": " substr($0, 10)}' \
        "build/$preset/Testing/Temporary/LastTest.log" 2>/dev/null)
    if [ -n "$skipped" ]; then
        echo "== $preset: skipped tests"
        echo "$skipped"
    fi
done
echo "== wall time ($release_jobs tests at a time in release, $sanitized_jobs under the sanitizers)"
printf '%s\n' "${timings[@]}"
# The failed tests last of all, where a log cut to its tail still shows them (the skipped tests
# and the timings above can be long): each one's name and the last lines of its output, from
# CTest's own record of the run; then their names once more, in the very last lines.
for preset in "${failed_presets[@]}"; do
    dir="build/$preset/Testing/Temporary"
    echo "== $preset: failed tests"
    cat "$dir/LastTestsFailed.log" 2>/dev/null
    while IFS=: read -r _ name; do
        echo "-- $name (last lines of its output)"
        awk -v t="$name" '$0 ~ "^[0-9]+/[0-9]+ Test: " t "$" {on = 1; next}
            on && /^<end of output>$/ {exit} on' "$dir/LastTest.log" | tail -n 25
        # A program run whole: the cases that failed in it, each with its own last lines (from
        # its start, or in a brief run from the end of the case before it: the rest of the run,
        # and the shuffled runs after it, push them out of the last lines above), and the one it
        # was running when it stopped (a crash, a sanitizer's report, the time limit), which its
        # last lines may not show.
        awk -v t="$name" '$0 ~ "^[0-9]+/[0-9]+ Test: " t "$" {on = 1; next}
            !on {next}
            /^<end of output>$/ {exit}
            /^\[ RUN      \] / {running = $4; n = 0; lines[++n] = $0; next}
            /^\[       OK \] |^\[  SKIPPED \] / {running = ""; n = 0; next}
            /^\[  FAILED  \] [^ ]+(, where .*)? \([0-9]+ ms\)$/ {
                c = $4; sub(/,$/, "", c); running = ""
                if (c != t && !(c in failed)) {
                    failed[c] = 1; print "-- failed case: " c
                    for (i = (n > 40 ? n - 39 : 1); i <= n; i++) print "   " lines[i]
                }
                n = 0; next }
            /^\[==========\] |^\[----------\] |^== shuffledrun: / {n = 0; next}
            {lines[++n] = $0}
            END { if (running != "" && running != t) print "-- running when it stopped: " running }' \
            "$dir/LastTest.log"
    done < <(head -n 5 "$dir/LastTestsFailed.log" 2>/dev/null)
done
if [ ${#failed_presets[@]} -gt 0 ] || [ ${#failures[@]} -gt 0 ]; then
    echo "== failed:"
    for failure in "${failures[@]}"; do
        echo "-- $failure"
    done
    for preset in "${failed_presets[@]}"; do
        sed "s/^[0-9]*:/-- $preset: /" "build/$preset/Testing/Temporary/LastTestsFailed.log" 2>/dev/null ||
            echo "-- $preset: the tests failed (no list of failed tests)"
    done
fi
exit $status

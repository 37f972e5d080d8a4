#!/usr/bin/env bash
# xvfbrun.sh COMMAND [ARGUMENT...]
# Runs one test under an X server of its own: an Xvfb with one 1280 × 720 screen of 24-bit colour,
# on a display number the server picks itself (-displayfd: it takes the first number whose
# socket it can bind, which no other server can bind at the same time, and writes the number once
# it accepts clients). So any number of runs, from any number of checkouts, start side by side
# without racing for a number. The command runs with DISPLAY set to that server, which is
# stopped whichever way the run ends: the command's exit, a signal to the runner (CTest's timeout,
# Ctrl-C), or the runner's own death (the server is told by the kernel when its parent goes).
# The command's output is shown as it comes, so that a run CTest's time limit ends (with SIGKILL,
# which no trap of the runner sees) still shows what it printed. A run that LeakSanitizer's own
# tracer breaks at the program's exit runs once more (see below).
# Exits with the command's status (128 + the signal's number when a signal ends it); with 77,
# CTest's skip, when Xvfb is missing; with 1 when the server does not start.
set -u

# Long enough for a busy machine with sanitizers around; a server that starts takes a fraction
# of a second.
readonly start_limit=30

if ! command -v Xvfb >/dev/null; then
    echo "skipped: Xvfb is missing (scripts/setup.sh installs it)"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/xvfbrun.XXXXXX") || exit 1
server=""
command_pid=""
output=""
shower_pid=""

stop() {
    if [ -n "$command_pid" ]; then
        kill -TERM "$command_pid" 2>/dev/null
        wait "$command_pid" 2>/dev/null
    fi
    end_shower
    if [ -n "$server" ]; then
        kill -TERM "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    [ -z "$work" ] || rm -rf "$work"
}

# end_shower: waits for the copy of the command's output to the runner's own to show what is
# left (at once when the command has ended, unless a process it started still holds its output:
# that one is left behind after 5 s).
end_shower() {
    [ -n "$shower_pid" ] || return 0
    local tenths
    for tenths in $(seq 50); do
        kill -0 "$shower_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$shower_pid" 2>/dev/null
    wait "$shower_pid" 2>/dev/null
    shower_pid=""
}
trap stop EXIT
# The EXIT trap stops everything on the way out.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# setpriv --pdeathsig: the server is terminated when the runner dies, even by SIGKILL, so that no
# server outlives its test.
pdeathsig=()
if command -v setpriv >/dev/null; then
    pdeathsig=(setpriv --pdeathsig TERM --)
fi
mkfifo "$work/display" || exit 1
# -noreset: by default the server starts afresh each time its last client leaves, and closes a
# connection that arrives meanwhile without a word; a test that ends its connection and opens a
# new one at once (a backend chosen again, a second program started after the first) would then
# find "no display" one time in ten.
"${pdeathsig[@]}" Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/server.log" 2>&1 </dev/null &
server=$!
# The number arrives once the server is ready; the pipe closes without one when it fails.
display=""
read -r -t "$start_limit" display <"$work/display"
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
    echo "xvfbrun: Xvfb did not start within ${start_limit} s; its output:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
rm -f "$work/display" "$work/server.log"

# run_command: runs the command in the background and waits, so that a signal to the runner is
# handled at once (the wait keeps quiet about a server that a test ended itself); its output is
# shown as it comes and kept in a file for the look below. A Wayland display the caller has would
# draw SDL away from the server.
run_command() {
    output="$work/output"
    rm -f "$work/shown"
    mkfifo "$work/shown" || { status=1; return; }
    tee "$output" <"$work/shown" &
    shower_pid=$!
    env -u WAYLAND_DISPLAY DISPLAY=":$display" "$@" >"$work/shown" 2>&1 </dev/null &
    command_pid=$!
    wait "$command_pid" 2>/dev/null
    status=$?
    command_pid=""
    end_shower
}

run_command "$@"
# LeakSanitizer stops every thread of the program at its exit through a tracer of its own; on a
# busy machine that tracer itself now and then dies of a segmentation fault while the program's
# X and sound threads wind down, after every check of the test has passed. That is no finding of
# the test's: it runs once more, and a second failure stands whatever its cause.
if [ "$status" -ne 0 ] && grep -q "Tracer caught signal" "$output" &&
    grep -q "LeakSanitizer has encountered a fatal error" "$output"; then
    echo "xvfbrun: LeakSanitizer's tracer failed at the program's exit; the test runs once more"
    run_command "$@"
fi
rm -f "$output"
output=""
exit "$status"

#!/usr/bin/env bash
# xvfbrun_test.sh RUNNER: checks the X test runner's exit statuses and its one more run after a
# failure of LeakSanitizer's own tracer, with small commands in place of test programs.
set -u
runner="$1"
if ! command -v Xvfb >/dev/null; then
    echo "skipped: Xvfb is missing (scripts/setup.sh installs it)"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/xvfbrun_test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # check WHAT EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected $2, got $3"; failed=1; fi
}

# The command's status and its output come through; DISPLAY names the runner's server.
out=$("$runner" sh -c 'echo "on $DISPLAY"; exit 3')
check "a failing command's status" 3 $?
case "$out" in "on :"[0-9]*) check "DISPLAY is set" yes yes ;; *) check "DISPLAY is set" yes "$out" ;; esac

# A tracer failure at exit: the command runs once more, and its second status stands.
cat >"$work/flaky.sh" <<'SCRIPT'
#!/bin/sh
count=$(cat "$1" 2>/dev/null || echo 0)
echo $((count + 1)) >"$1"
[ "$count" -ge "$2" ] && exit 0
echo "Tracer caught signal 11: addr=0x0 pc=0x0 sp=0x0"
echo "==1==LeakSanitizer has encountered a fatal error."
exit 1
SCRIPT
chmod +x "$work/flaky.sh"
"$runner" "$work/flaky.sh" "$work/once" 1 >/dev/null
check "a tracer failure once: the second run passes" 0 $?
check "a tracer failure once: two runs" 2 "$(cat "$work/once")"
"$runner" "$work/flaky.sh" "$work/always" 5 >/dev/null
check "a tracer failure twice stands" 1 $?
check "a tracer failure twice: no third run" 2 "$(cat "$work/always")"

# A runner ended by SIGKILL, as CTest's time limit ends it, has shown what the command printed
# until then (a trap cannot print it: SIGKILL runs none). The runner, its server and the command
# are one process group of their own, ended together as CTest ends a test's. Its folder, which
# no trap of the runner can remove after SIGKILL, is made inside this test's own.
set -m
TMPDIR="$work" "$runner" sh -c 'echo "printed before the limit"; exec sleep 60' >"$work/killed.out" 2>&1 &
runner_pid=$!
set +m
for _ in $(seq 300); do
    grep -q "printed before the limit" "$work/killed.out" && break
    sleep 0.1
done
kill -KILL -- "-$runner_pid"
wait "$runner_pid" 2>/dev/null
shown=no
grep -q "printed before the limit" "$work/killed.out" && shown=yes
check "a runner ended by SIGKILL has shown the command's output" yes "$shown"

# Any other failure runs once.
"$runner" sh -c 'echo x >>"$0"; exit 1' "$work/other" >/dev/null
check "another failure runs once" 1 "$(wc -l <"$work/other" | tr -d ' ')"
exit $failed

#!/usr/bin/env bash
# monkeysoak.sh [MINUTES] [SEED]
# Plays the game as a monkey would, for MINUTES (20 by default), on an X server of its own
# (800 x 600, where the full screen stands one to one): random clicks, carries, pointer moves and
# keys sent through xsend, and every minute a leave and continue (Escape for the pause menu, its
# Main menu, then the menu's Continue; with a dialog open, the Escape closes that instead and the
# clicks land on the play screen). Escape leaves the progress dialog open (the game's rule), so
# the monkey closes it with its OK button, as a player would, and presses Escape again (up to
# twice more while the pause menu has not come); it tells the dialog and the pause menu by the
# colours of the screen at a few points, read with xgrab. The game is the
# asan-ubsan build's (UMBRAVA=path for another), started over a fresh user data folder; when it
# ends before the time is up (a quit the monkey chose) it is started again over the same folder. At the end it is closed with Alt+F4
# and the quit question's answer, so that LeakSanitizer looks at a normal exit.
#
# Writes into monkeysoak-run/ (MONKEY_RUN=folder for another): actions.txt (every action sent,
# with the time), game-N.txt (each run's output), memory.txt (the game's resident memory every
# 30 seconds), leave-N-{a,b,c}.png (the screen before a leave, in the pause menu and in the
# menu, when xgrab is built: XGRAB=path for another). Prints one line per run of the game and a summary; exits 1 when a sanitizer
# reported anything or a run ended with a status other than 0, else 0.
# The same SEED sends the same actions (the game's answers to them may differ in time).
set -u
cd "$(dirname "$0")/.."
root=$PWD
minutes=${1:-20}
seed=${2:-1}
game=${UMBRAVA:-$root/build/asan-ubsan/src/app/umbrava}
xsend=${XSEND:-$root/build/asan-ubsan/tests/e2e/xsend/xsend}
xgrab=${XGRAB:-$root/build/asan-ubsan/tests/support/xgrab}
run=${MONKEY_RUN:-$root/monkeysoak-run}
# The game is started from its own folder (it finds its data there), so paths given relative to
# the checkout are made absolute first.
game=$(realpath -m "$game")
xsend=$(realpath -m "$xsend")
xgrab=$(realpath -m "$xgrab")
run=$(realpath -m "$run")
for tool in "$game" "$xsend"; do
    [ -x "$tool" ] || { echo "missing: $tool (cmake --build --preset asan-ubsan --target umbrava xsend)"; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup.sh installs it)"; exit 2; }

rm -rf "$run"
mkdir -p "$run/user"
export UMBRAVA_USER_DATA_DIR=$run/user
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan-x11.supp}

# The X server, on a display number it picks itself.
fifo=$run/display
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp 4>"$fifo" 2>"$run/xvfb.txt" &
server=$!
read -r -t 30 display <"$fifo" || { echo "Xvfb did not start"; kill "$server"; exit 1; }
export DISPLAY=:$display

game_pid=""
runs=0
failed=0
stop() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    kill "$server" 2>/dev/null
}
trap stop EXIT

start_game() {
    runs=$((runs + 1))
    (cd "$(dirname "$game")" && exec "$game") >"$run/game-$runs.txt" 2>&1 &
    game_pid=$!
    echo "$(date -u +%T) run $runs: started (pid $game_pid)"
    sleep 15
    # The first run asks for the player's name.
    [ "$runs" -eq 1 ] && send type Monkey key Return pause 3000
    # Continue, or New tribe when there is nothing to continue.
    send click 400 222 pause 8000
}

send() {
    echo "$(date -u +%T) $*" >>"$run/actions.txt"
    "$xsend" "$@" >/dev/null 2>&1
}

grab() {
    [ -x "$xgrab" ] && "$xgrab" --root "$run/$1.png" >/dev/null 2>&1
}

# The colour of the screen at (x, y), RRGGBB; empty without xgrab.
pixel() {
    [ -x "$xgrab" ] && "$xgrab" --pixel "$1" "$2" 2>/dev/null
}

# Whether the progress dialog fills the screen: its OK button's face and its panel.
progress_open() {
    [ "$(pixel 150 418)" = A3703B ] && [ "$(pixel 60 120)" = EFDAA4 ]
}

# Whether the pause menu is up: its title plate and its panel.
pause_open() {
    [ "$(pixel 330 160)" = 91663B ] && [ "$(pixel 300 190)" = F0DAA5 ]
}

# Ends the run of the game that stopped: its status, and what the sanitizers said.
reap() {
    wait "$game_pid"
    local status=$?
    local reports
    reports=$(grep -c -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$run/game-$runs.txt")
    echo "$(date -u +%T) run $runs: ended with status $status, sanitizer reports: $reports"
    if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then failed=1; fi
    game_pid=""
}

RANDOM=$seed
keys=(Escape Return space Tab Left Right Up Down F1 BackSpace a z 1 Alt_L+Return)
end=$((SECONDS + minutes * 60))
next_leave=$((SECONDS + 60))
next_memory=$SECONDS
leaves=0
oks=0
paused=0
actions=0
start_game
while [ $SECONDS -lt $end ]; do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        reap
        start_game
        continue
    fi
    if [ $SECONDS -ge $next_memory ]; then
        echo "$(date -u +%T) run $runs: $(grep VmRSS /proc/$game_pid/status 2>/dev/null)" >>"$run/memory.txt"
        next_memory=$((SECONDS + 30))
    fi
    if [ $SECONDS -ge $next_leave ]; then
        # Leave and continue. The screen before, the pause menu and the menu are grabbed when
        # xgrab is there.
        grab "leave-$leaves-a"
        send key Escape pause 1500
        if progress_open; then
            send click 190 418 pause 1500 key Escape pause 1500
            oks=$((oks + 1))
            # A player whose Escape came while the dialog was still closing presses it again.
            for _ in 1 2; do
                pause_open && break
                send key Escape pause 1500
            done
        fi
        pause_open && paused=$((paused + 1))
        grab "leave-$leaves-b"
        send click 400 346 pause 6000
        grab "leave-$leaves-c"
        send click 400 222 pause 8000
        leaves=$((leaves + 1))
        next_leave=$((SECONDS + 60))
        continue
    fi
    x=$((RANDOM % 800))
    y=$((RANDOM % 600))
    case $((RANDOM % 10)) in
        0 | 1 | 2 | 3) send click $x $y pause $((RANDOM % 400)) ;;
        4 | 5) send move $x $y down move $(((x + RANDOM % 200) % 800)) $(((y + RANDOM % 200) % 600)) \
            pause $((RANDOM % 600)) up ;;
        6) send move $x $y ;;
        7 | 8) send key "${keys[$((RANDOM % ${#keys[@]}))]}" ;;
        *) send pause $((RANDOM % 1500)) ;;
    esac
    actions=$((actions + 1))
done

# A normal exit: the quit question answered yes.
if kill -0 "$game_pid" 2>/dev/null; then
    send key Escape pause 800 key Escape pause 800 key Alt_L+F4 pause 2000 key Return
    for _ in $(seq 1 120); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        echo "$(date -u +%T) run $runs: did not end after Alt+F4; stopped"
        kill "$game_pid"
        failed=1
    fi
fi
reap
echo "summary: $minutes minutes, seed $seed, $runs runs of the game, $actions actions," \
    "$leaves leave-and-continue cycles ($oks closed the progress dialog first, $paused saw the" \
    "pause menu), failed=$failed"
exit $failed

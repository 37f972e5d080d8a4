#!/bin/bash
# A series of the living week (BM_CatchUpLiving/604800), each run in a process of its own and
# followed by the tick of 70 (BM_WorldTick/creatures:70/refreshes:0) as a reference of the
# machine's speed at that moment, all pinned to one core.
#
# Why a process per run: repetitions inside one process run the week on a heap the earlier
# repetitions left mapped, about a quarter faster than the first, while the game runs its
# catch-up once in a fresh process. Why the reference: the shared machine's speed swings by up
# to two times within an hour, unseen by the guest's load figures, and the week (its heap grows
# by some 150 MB) suffers more than the tick from neighbours' memory traffic.
#
# With a second binary the two take turns in each round, in alternating order, and the series
# ends with the median of the rounds' ratios (second / first): the comparison that the swings
# disturb least.
#
# Usage: living_week_series.sh BINARY [OTHER_BINARY] [ROUNDS=10] [CPU=5]
set -euo pipefail

first=$1
second=${2:-}
rounds=${3:-10}
cpu=${4:-5}
for binary in "$first" $second; do
    [ -x "$binary" ] || { echo "not an executable: $binary" >&2; exit 2; }
done

# The CPU milliseconds of the week, from one fresh process.
week() {
    taskset -c "$cpu" "$1" --benchmark_filter='^BM_CatchUpLiving/604800/' 2>/dev/null |
        awk '/^BM_CatchUpLiving\/604800/ { print $4 }'
}

tick() {
    taskset -c "$cpu" "$first" --benchmark_filter='WorldTick/creatures:70/refreshes:0$' \
        --benchmark_min_time=0.5 2>/dev/null | awk '/^BM_WorldTick/ { print $4 }'
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for round in $(seq 1 "$rounds"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    b=""
    if [ -n "$second" ] && [ $((round % 2)) = 0 ]; then
        b=$(week "$second")
        a=$(week "$first")
    else
        a=$(week "$first")
        if [ -n "$second" ]; then b=$(week "$second"); fi
    fi
    t=$(tick)
    echo "$a $b $t" >>"$results"
    printf 'round %2d  load %5s  week %6s ms %s tick %6s us\n' "$round" "$load" "$a" \
        "${b:+ other $b ms }" "$t"
done

awk -v two="${second:+1}" '
    function median(list, n,    i, j, swap) {
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && list[j - 1] > list[j]; --j) {
                swap = list[j]; list[j] = list[j - 1]; list[j - 1] = swap
            }
        return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
    }
    function report(name, list, n,    least, i, format) {
        least = list[1]
        for (i = 2; i <= n; ++i) if (list[i] < least) least = list[i]
        format = name ~ /\// ? "%-12s min %8.3f  median %8.3f  (%d runs)\n" \
                               : "%-12s min %8.1f  median %8.1f  (%d runs)\n"
        printf format, name, least, median(list, n), n
    }
    {
        ++n; a[n] = $1 + 0
        if (two) { b[n] = $2 + 0; t[n] = $3 + 0; ratio[n] = $2 / $1 }
        else t[n] = $2 + 0
    }
    END {
        report("week ms", a, n)
        if (two) { report("other ms", b, n); report("other/week", ratio, n) }
        report("tick us", t, n)
    }' "$results"

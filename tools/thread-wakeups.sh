#!/usr/bin/env bash
# Each thread of a running process over a stretch of time: how often it woke (voluntary context
# switches) and its share of one core (time on a processor, from schedstat, in nanoseconds).
#
#   tools/thread-wakeups.sh PID [SECONDS]     default 4 s
#
# For example, the terminal while the line-rate benchmark keeps its line full:
#   build/bench/bench_e2e_line_rate --benchmark_filter=board_mix &
#   sleep 6; tools/thread-wakeups.sh "$(pgrep -n -x varda)"
set -euo pipefail

pid=${1:?usage: thread-wakeups.sh PID [SECONDS]}
seconds=${2:-4}

sample() {
    for task in /proc/"$pid"/task/*; do
        local tid=${task##*/}
        local wakes run
        wakes=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null) || continue
        run=$(awk '{print $1}' "$task/schedstat" 2>/dev/null) || continue
        printf '%s %s %s %s\n' "$tid" "$wakes" "$run" "$(tr ' ' '_' <"$task/comm")"
    done
}

before=$(sample)
sleep "$seconds"
after=$(sample)

printf '%-20s %10s %10s\n' thread wakes/s core
join <(sort <<<"$before") <(sort <<<"$after") |
    awk -v s="$seconds" '{printf "%-20s %10.0f %10.4f\n", $4, ($5 - $2) / s, ($6 - $3) / (s * 1e9)}'

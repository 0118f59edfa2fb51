#!/bin/sh
# Runs every fuzz target for the given number of seconds each, in parallel where cores allow,
# in a scratch directory (the targets write files such as book.bk and bench.txt there).
# Usage: tools/runFuzzers.sh [seconds] [build directory] [jobs]
# The build directory holds a fuzz build: CC=clang CXX=clang++ cmake -DQUON_FUZZ=ON.
# Faults leave their reproducer in <scratch>/<target>/ and the run ends with status 1.
set -u
seconds=${1:-60}
build=${2:-build-fuzz}
jobs=${3:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$root/$build ;; esac
targets="commandFuzz uciFuzz fenFuzz pgnFuzz bookFuzz fenFileFuzz iniFuzz"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quonFuzz.XXXXXX")
echo "scratch directory: $scratch"

runTarget() {
    target=$1
    dir=$scratch/$target
    mkdir -p "$dir/corpus"
    # The kept seeds stay untouched; new inputs go to the scratch corpus.
    dictionary=""
    [ -f "$root/tests/fuzz/$target.dict" ] && dictionary="-dict=$root/tests/fuzz/$target.dict"
    (cd "$dir" && "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=20000 \
        -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 $dictionary \
        -artifact_prefix="$dir/" "$dir/corpus" "$root/tests/fuzz/corpus/$target" > log.txt 2>&1)
    status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$')
    time=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$')
    echo "$target: status $status, ${runs:-?} executions, ${time:-?} per second, $seconds s"
    return $status
}

failed=0
running=0
pids=""
for target in $targets; do
    if [ ! -x "$build/tests/fuzz/$target" ]; then
        echo "$target: not built in $build"
        failed=1
        continue
    fi
    runTarget "$target" > "$scratch/$target.result" &
    pids="$pids $!"
    running=$((running + 1))
    # A full batch is waited for target by target, so that every status is seen once.
    if [ "$running" -ge "$jobs" ]; then
        for pid in $pids; do
            wait "$pid" || failed=1
        done
        pids=""
        running=0
    fi
done
for pid in $pids; do
    wait "$pid" || failed=1
done
for target in $targets; do
    [ -f "$scratch/$target.result" ] && cat "$scratch/$target.result"
done
grep -l 'ERROR\|SUMMARY' "$scratch"/*/log.txt 2>/dev/null | while read -r log; do
    echo "fault in $log:"
    grep -A3 'ERROR\|SUMMARY' "$log" | head -20
done
exit $failed

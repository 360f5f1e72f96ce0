#!/bin/sh
# run.sh <fuzz build folder> <libFuzzer limit>...: runs every fuzz target
# on its corpus (gathered by seeds.sh into <build>/corpus) with the limits
# given (for example -max_total_time=1800 or -runs=2000), FUZZ_JOBS targets
# at a time (FUZZ_TARGETS names a subset), and prints one line of figures
# per target.  A target that
# finds a fault leaves its reproducer in <build>/findings and makes the run
# fail.
set -e
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
jobs=${FUZZ_JOBS:-5}
sh "$here/seeds.sh" "$here/.." "$build/corpus"
mkdir -p "$build/findings" "$build/logs"

corpus_of() {
    case $1 in
        fuzz_marten_*) echo marten ;;
        fuzz_kestrel_*) echo kestrel ;;
        fuzz_pair*) echo pair ;;
    esac
}

run_target() {
    target=$1
    shift
    corpus="$build/corpus/$(corpus_of "$target")"
    # Each target keeps a corpus of its own, seeded from the shared one.
    mkdir -p "$build/corpus/$target"
    "$build/bin/$target" "$@" -close_fd_mask=3 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" \
        "$build/corpus/$target" "$corpus" > "$build/logs/$target.log" 2>&1
    echo $? > "$build/logs/$target.status"
}

targets=${FUZZ_TARGETS:-"fuzz_marten_run fuzz_marten_check fuzz_kestrel_run fuzz_pair fuzz_pair_reject"}
running=0
for target in $targets; do
    (set +e; run_target "$target" "$@") &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done
wait
status=0
for target in $targets; do
    log="$build/logs/$target.log"
    runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
    done_line=$(grep -E '^#[0-9]+.*DONE' "$log" | tail -1 | sed 's/^#[0-9]*[[:space:]]*DONE[[:space:]]*//')
    if [ "$(cat "$build/logs/$target.status")" != 0 ] ||
       grep -q -E 'ERROR: |runtime error|SUMMARY: ' "$log"; then
        echo "$target: FAULT, see $log"
        status=1
    else
        echo "$target: ${runs:-?} executions; $done_line"
    fi
done
exit $status

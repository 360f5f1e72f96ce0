#!/bin/sh
# run.sh <fuzz build folder> <libFuzzer limit>...: runs every fuzz target
# on its corpus (gathered by seeds.sh into <build>/corpus) with the limits
# given (for example -max_total_time=1800 or -runs=2000), FUZZ_JOBS targets
# at a time (FUZZ_TARGETS names them; by default every fuzz_* program of
# <build>/bin), and prints one line of figures per target: executions and
# executions per second.  A target that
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
        fuzz_marten_dialect) echo marten_dialect ;;
        fuzz_kestrel_dialect) echo kestrel_dialect ;;
        fuzz_marten_posix) echo marten_posix ;;
        fuzz_kestrel_posix) echo kestrel_posix ;;
        fuzz_marten_*) echo marten ;;
        fuzz_kestrel_*) echo kestrel ;;
        fuzz_pair*) echo pair ;;
        fuzz_pure) echo pure ;;
        fuzz_buffers*) echo buffers ;;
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

targets=${FUZZ_TARGETS:-$(cd "$build/bin" && ls fuzz_* | tr '\n' ' ')}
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
    seconds=$(awk '/^Done [0-9]+ runs in/ { print $5 }' "$log")
    done_line=$(grep -E '^#[0-9]+.*DONE' "$log" | tail -1 | sed 's/^#[0-9]*[[:space:]]*DONE[[:space:]]*//')
    if [ "$(cat "$build/logs/$target.status")" != 0 ] ||
       grep -q -E 'ERROR: |runtime error|SUMMARY: ' "$log"; then
        echo "$target: FAULT, see $log"
        status=1
    else
        rate=$(awk -v r="${runs:-0}" -v s="${seconds:-0}" 'BEGIN { if (s > 0) printf "%d", r / s; else printf "?" }')
        echo "$target: ${runs:-?} executions, $rate per second; $done_line"
    fi
done
exit $status

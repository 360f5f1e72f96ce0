#!/bin/sh
# marten_lalr.sh: times marten on two generated grammars, a realistic one
# (declarations with lists and optional parts over a C-like statement
# grammar and a fifteen-level expression chain) and one near the
# generator's capacities (1199 states, 720 terminals), and reports the
# median wall time of the whole run and its peak memory.
#
#   sh bench/marten_lalr.sh <build dir>
set -e
build=${1:-build}
marten=$(cd "$build" && pwd)/bin/marten
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/marten_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
runs=11

now_us() { echo $(($(date +%s%N) / 1000)); }

bench() { # name, awk arguments
    name=$1
    shift
    awk "$@" -f "$here/marten_grammar.awk" > "$work/$name.y"
    (cd "$work" && "$marten" -v "$name.y" > /dev/null)
    rules=$(awk '/number of grammar rules/ { print $6 }' "$work/yy.lrt" | tr -d ';')
    states=$(awk '/number of states/ { print $5 }' "$work/yy.lrt" | tr -d ';')
    : > "$work/times"
    i=0
    while [ $i -lt $runs ]; do
        start=$(now_us)
        (cd "$work" && "$marten" "$name.y" > /dev/null)
        end=$(now_us)
        echo $((end - start)) >> "$work/times"
        i=$((i + 1))
    done
    median=$(sort -n "$work/times" | awk -v n=$runs 'NR == int((n + 1) / 2) { print $1 }')
    memory="n/a"
    if [ -x /usr/bin/time ]; then
        memory=$(cd "$work" && /usr/bin/time -f "%M" "$marten" "$name.y" 2>&1 > /dev/null | tail -1)
        memory="$memory KB"
    fi
    printf "marten %-10s %4s rules %5s states: median %6.1f ms of %d runs, peak memory %s\n" \
        "$name" "$rules" "$states" "$(echo "$median" | awk '{ print $1 / 1000 }')" $runs "$memory"
}

bench realistic -v modules=24
bench capacity -v groups=239

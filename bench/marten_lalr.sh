#!/bin/sh
# marten_lalr.sh: times marten on two generated grammars, a realistic one
# (declarations with lists and optional parts over a C-like statement
# grammar and a fifteen-level expression chain) and one near the
# generator's capacities (1199 states, 720 terminals), and reports the
# median wall time of the whole run and its peak memory.  Then the growth
# table: the realistic grammar at about 1,000, 2,000, 5,000 and 10,000 rules
# under --large, with the exponents of time and memory fitted over them
# (1.00 is linear; n log n over 1k..10k fits about 1.1).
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

bench() { # name, marten options, awk arguments
    name=$1
    options=$2
    shift 2
    awk "$@" -f "$here/marten_grammar.awk" > "$work/$name.y"
    (cd "$work" && "$marten" $options -v "$name.y" > /dev/null)
    rules=$(awk '/number of grammar rules/ { print $6 }' "$work/yy.lrt" | tr -d ';')
    states=$(awk '/number of states/ { print $5 }' "$work/yy.lrt" | tr -d ';')
    : > "$work/times"
    i=0
    while [ $i -lt $runs ]; do
        start=$(now_us)
        (cd "$work" && "$marten" $options "$name.y" > /dev/null)
        end=$(now_us)
        echo $((end - start)) >> "$work/times"
        i=$((i + 1))
    done
    median=$(sort -n "$work/times" | awk -v n=$runs 'NR == int((n + 1) / 2) { print $1 }')
    memory="n/a"
    if [ -x /usr/bin/time ]; then
        memory=$(cd "$work" && /usr/bin/time -f "%M" "$marten" $options "$name.y" 2>&1 > /dev/null | tail -1)
        memory="$memory KB"
    fi
    printf "marten %-10s %4s rules %5s states: median %6.1f ms of %d runs, peak memory %s\n" \
        "$name" "$rules" "$states" "$(echo "$median" | awk '{ print $1 / 1000 }')" $runs "$memory"
}

bench realistic "" -v modules=24
bench capacity "" -v groups=239

# Growth: one line per size, then the fitted exponents.
runs=5
: > "$work/growth"
for modules in 55 112 284 575; do
    bench "large$modules" --large -v modules=$modules
    echo "$rules $median $memory" >> "$work/growth"
done
time_exponent=$(awk '{ print $1, $2 }' "$work/growth" | awk -f "$here/fit_exponent.awk")
memory_exponent=$(awk '{ print $1, $3 }' "$work/growth" | awk -f "$here/fit_exponent.awk")
echo "marten growth over $(awk 'NR == 1 { a = $1 } END { print a "..." $1 }' "$work/growth") rules: time exponent $time_exponent, peak memory exponent $memory_exponent"

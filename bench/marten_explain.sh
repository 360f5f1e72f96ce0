#!/bin/sh
# marten_explain.sh: times marten --explain against the plain run on a
# generated grammar of about a thousand rules with a conflict in every
# group (an optional part that may start with the token after it) and a
# dangling else over an expression grammar without precedences, and reports
# the medians, their difference and the number of conflicts explained.
#
#   sh bench/marten_explain.sh <build dir>
set -e
build=${1:-build}
marten=$(cd "$build" && pwd)/bin/marten
work=$(mktemp -d "${TMPDIR:-/tmp}/marten_explain.XXXXXX")
trap 'rm -rf "$work"' EXIT
runs=11
groups=186

now_us() { echo $(($(date +%s%N) / 1000)); }

awk -v groups=$groups 'BEGIN {
    printf "%%token IF THEN ELSE N\n"
    for (k = 1; k <= groups; k++) printf "%%token A%d B%d C%d\n", k, k, k
    printf "%%%%\ntop : | top g ;\ng : stmt"
    for (k = 1; k <= groups; k++) printf " | g%d", k
    printf " ;\n"
    print "stmt : IF e THEN stmt | IF e THEN stmt ELSE stmt | e ;"
    print "e : e \x27+\x27 e | e \x27*\x27 e | \x27(\x27 e \x27)\x27 | N ;"
    for (k = 1; k <= groups; k++) {
        printf "g%d : A%d opt%d B%d | A%d B%d C%d ;\n", k, k, k, k, k, k, k
        printf "opt%d : | B%d ;\n", k, k
    }
}' > "$work/conflicts.y"

median_of() { # command...
    : > "$work/times"
    i=0
    while [ $i -lt $runs ]; do
        start=$(now_us)
        (cd "$work" && "$@" > /dev/null)
        end=$(now_us)
        echo $((end - start)) >> "$work/times"
        i=$((i + 1))
    done
    sort -n "$work/times" | awk -v n=$runs 'NR == int((n + 1) / 2) { print $1 }'
}

(cd "$work" && "$marten" -v conflicts.y > /dev/null)
rules=$(awk '/number of grammar rules/ { print $6 }' "$work/yy.lrt" | tr -d ';')
states=$(awk '/number of states/ { print $5 }' "$work/yy.lrt" | tr -d ';')
explained=$(cd "$work" && "$marten" --explain conflicts.y | grep -c '^state ')
plain=$(median_of "$marten" conflicts.y)
explain=$(median_of "$marten" --explain conflicts.y)
printf "marten --explain %4s rules %5s states %4s conflicts: median %6.1f ms, plain run %6.1f ms, explaining %6.1f ms\n" \
    "$rules" "$states" "$explained" "$(echo "$explain" | awk '{ print $1 / 1000 }')" \
    "$(echo "$plain" | awk '{ print $1 / 1000 }')" "$(echo "$explain $plain" | awk '{ print ($1 - $2) / 1000 }')"

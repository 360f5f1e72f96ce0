#!/bin/sh
# kestrel_scan_tuned.sh <build dir>: kestrel's scanners against a tuned
# hand-written scanner.
#
# The token set is C-like text with 87 kinds (kestrel_scan_tuned/tokens.l,
# the patterns in token_patterns.py).  The yardstick (scan_hand.c) is what an expert
# writes by hand: a switch on the first byte, tight loops over class tables,
# memchr over comment bodies, keywords by length and first letters, a NUL
# sentinel.  kestrel writes the fast engine from tokens.l and, with
# --general-runtime, the general engine, and with --direct the direct engine
# (the automaton as C code).  Each compiler (gcc and clang, where
# installed) builds all four; their counts must agree on the edge cases
# (edge_input.txt) and on the generated input (gen_input.py, seed 1, 64 MB
# unless KESTREL_SCAN_MB says otherwise) before anything is timed.  The four
# programs then run alternately, five rounds, and the medians give MB/s and
# the time ratio to the hand-written scanner (generated / hand-written, below
# 1 is faster).
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)/kestrel_scan_tuned
megabytes=${KESTREL_SCAN_MB:-64}
rounds=${KESTREL_SCAN_ROUNDS:-5}
python=$(command -v python3 || true)
if [ -z "$python" ]; then
    echo "kestrel_scan_tuned: skipped, python3 (the input generator) is not installed"
    exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel_scan_tuned.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

generate() { # output options...: a scanner from tokens.l
    out=$1
    shift
    if ! "$build/bin/kestrel" -n "$@" "-C$out" "$here/tokens.l" 2>kestrel.err || [ ! -s "$out" ]; then
        echo "kestrel_scan_tuned: kestrel could not generate the scanner:" >&2
        cat kestrel.err >&2
        exit 1
    fi
}
generate fast.c
generate general.c --general-runtime
generate direct.c --direct
grep -q 'yy_scan_direct' direct.c || { echo "kestrel_scan_tuned: direct.c has no direct engine" >&2; exit 1; }
grep -q 'yy_st_buf' general.c || { echo "kestrel_scan_tuned: general.c has no general engine" >&2; exit 1; }
if grep -q 'yy_st_buf' fast.c; then
    echo "kestrel_scan_tuned: fast.c has no fast engine" >&2
    exit 1
fi
"$python" "$here/gen_input.py" 1 "$megabytes" input.txt
bytes=$(wc -c < input.txt)

now() { date +%s%N; }
seconds() { # program input: elapsed seconds of one run
    start=$(now)
    "./$1" "$2" > /dev/null
    end=$(now)
    echo "$start $end" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

same_counts() { # input label: the four programs agree on input
    ./hand "$1" > hand.counts
    for program in fast general direct; do
        ./$program "$1" > $program.counts
        if ! cmp -s $program.counts hand.counts; then
            echo "kestrel_scan_tuned: the $program scanner and the hand-written one disagree on $2:" >&2
            paste $program.counts hand.counts >&2
            exit 1
        fi
    done
}

echo "kestrel against the tuned hand-written scanner: tokens.l, $bytes bytes, medians of $rounds rounds"
for compiler in gcc clang; do
    if ! command -v $compiler > /dev/null; then
        echo "  $compiler: skipped, not installed"
        continue
    fi
    for program in fast general direct; do
        $compiler -O2 -I"$here" -o $program $program.c
    done
    $compiler -O2 -I"$here" -o hand "$here/scan_hand.c"
    same_counts "$here/edge_input.txt" "the edge cases"
    same_counts input.txt "the generated input"
    tokens=$(awk '$1 == "TOTAL" { print $2 }' hand.counts)
    : > fast.times
    : > general.times
    : > direct.times
    : > hand.times
    round=0
    while [ $round -lt "$rounds" ]; do
        for program in fast hand general direct; do
            seconds $program input.txt >> $program.times
        done
        round=$((round + 1))
    done
    th=$(median < hand.times)
    echo "  $compiler -O2: $tokens tokens, same counts from all four (edge cases too)"
    for program in fast general direct hand; do
        t=$(median < $program.times)
        awk -v name="$program" -v b="$bytes" -v t="$t" -v th="$th" -v cc="$compiler" 'BEGIN {
            label = name == "fast" ? "generated, fast engine   " : \
                    name == "general" ? "generated, general engine" : \
                    name == "direct" ? "generated, direct engine " : "tuned hand-written       "
            printf "    %s %7.1f MB/s  %.3f s  time ratio %.2f\n", label, b / 1048576 / t, t, t / th
            if (name == "fast" || name == "direct")
                printf "    scanner ratio (%s, %s engine / tuned hand-written): %.2f\n", cc, name, t / th
        }'
    done
done

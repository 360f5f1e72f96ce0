#!/bin/sh
# kestrel_scan.sh <build dir>: scanning speed of kestrel scanners.
#
# kestrel generates a scanner for a C-like token set (kestrel_scan/c_tokens.l:
# 32 keywords, identifiers, decimal and hex numbers, strings with escapes,
# both comment forms, operators with longest match); a hand-written scanner
# for the same tokens (kestrel_scan/hand_scan.c) is the yardstick.  The
# description uses no REJECT, so kestrel writes its fast engine; the same
# description with --general-runtime gives the general engine, which
# descriptions with REJECT get; with --large both engines read rows over
# byte classes (the "classes" lines).  All of them count the tokens of deterministic
# inputs of about 64 MB (kestrel_scan/gen_input.c) in three mixes: C-like,
# keyword-heavy and identifier/number-heavy.  The counts must agree; each
# scanner is timed five times per input, the three alternately, in the same
# run; the medians give MB/s (MB = 2^20 bytes) and the time ratio to the
# hand-written scanner (generated / hand-written; below 1 is faster).  The
# peak resident memory of each scanner (its tables included) is measured
# with GNU time where it is installed.
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)/kestrel_scan
megabytes=${KESTREL_SCAN_MB:-64}
cc=${CC:-cc}
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel_scan.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

generate() { # output options...: a scanner from c_tokens.l
    out=$1
    shift
    if ! "$build/bin/kestrel" -n "$@" "-C$out" "$here/c_tokens.l" 2>kestrel.err || [ ! -s "$out" ]; then
        echo "kestrel_scan: kestrel could not generate the scanner:" >&2
        cat kestrel.err >&2
        exit 1
    fi
}
generate fast.c
generate general.c --general-runtime
generate fast_classes.c --large
generate general_classes.c --large --general-runtime
grep -q 'yy_byte_class' fast_classes.c || { echo "kestrel_scan: fast_classes.c has no class rows" >&2; exit 1; }
grep -q 'yy_build_tables();' fast.c || { echo "kestrel_scan: fast.c has no fast engine" >&2; exit 1; }
grep -q 'yy_st_buf' general.c || { echo "kestrel_scan: general.c has no general engine" >&2; exit 1; }
$cc -O2 -I"$here" -o fast fast.c
$cc -O2 -I"$here" -o general general.c
$cc -O2 -I"$here" -o fast_classes fast_classes.c
$cc -O2 -I"$here" -o general_classes general_classes.c
$cc -O2 -I"$here" -o hand "$here/hand_scan.c"
$cc -O2 -o gen_input "$here/gen_input.c"

now() { date +%s%N; }
seconds() { # program input: elapsed seconds of one run
    start=$(now)
    "./$1" < "$2" > /dev/null
    end=$(now)
    echo "$start $end" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peak_kb() { # program input: largest resident size in KB, or "-"
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%M' "./$1" < "$2" 2>&1 >/dev/null | tail -n 1
    else
        echo "-"
    fi
}

echo "kestrel scanning bench: c_tokens.l, $megabytes MB per input, medians of 5 runs"
for mix in mixed keywords names; do
    ./gen_input "$megabytes" "$mix" > input.txt
    bytes=$(wc -c < input.txt)
    ./hand < input.txt > hand.counts
    for program in fast general fast_classes general_classes; do
        ./$program < input.txt > $program.counts
        if ! cmp -s $program.counts hand.counts; then
            echo "kestrel_scan: the $program scanner and the hand-written one disagree on $mix:" >&2
            paste $program.counts hand.counts >&2
            exit 1
        fi
    done
    for program in fast general hand fast_classes general_classes; do
        : > $program.times
    done
    for run in 1 2 3 4 5; do
        for program in fast hand general fast_classes general_classes; do
            seconds $program input.txt >> $program.times
        done
    done
    tokens=$(awk '{ s += $1 } END { print s }' hand.counts)
    echo "input $mix: $bytes bytes, $tokens tokens, same counts from all the scanners"
    for program in fast general fast_classes general_classes hand; do
        t=$(median < $program.times)
        th=$(median < hand.times)
        kb=$(peak_kb $program input.txt)
        awk -v name="$program" -v b="$bytes" -v t="$t" -v th="$th" -v kb="$kb" 'BEGIN {
            label = name == "fast" ? "generated, fast engine            " : \
                    name == "general" ? "generated, general engine         " : \
                    name == "fast_classes" ? "generated, fast engine, classes   " : \
                    name == "general_classes" ? "generated, general engine, classes" : \
                                         "hand-written                      "
            printf "  %s %7.1f MB/s  %.3f s  time ratio %.2f  peak %s KB\n",
                   label, b / 1048576 / t, t, t / th, kb
        }'
    done
done

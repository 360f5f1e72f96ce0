#!/bin/sh
# kestrel_scan.sh <build dir>: scanning speed of a kestrel scanner.
#
# kestrel generates a scanner for a C-like token set (kestrel_scan/c_tokens.l:
# 32 keywords, identifiers, decimal and hex numbers, strings with escapes,
# both comment forms, operators with longest match); a hand-written scanner
# for the same tokens (kestrel_scan/hand_scan.c) is the yardstick.  Both
# count the tokens of a deterministic input of about 64 MB
# (kestrel_scan/gen_input.c), the counts must agree, and each is timed five
# times, alternately, in the same run; the medians give MB/s (MB = 2^20
# bytes) and the ratio generated / hand-written.
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)/kestrel_scan
megabytes=${KESTREL_SCAN_MB:-64}
cc=${CC:-cc}
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel_scan.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

if ! "$build/bin/kestrel" -n -Cscan.c "$here/c_tokens.l" 2>kestrel.err || [ ! -s scan.c ]; then
    echo "kestrel_scan: kestrel could not generate the scanner:" >&2
    cat kestrel.err >&2
    exit 1
fi
$cc -O2 -I"$here" -o generated scan.c
$cc -O2 -I"$here" -o hand "$here/hand_scan.c"
$cc -O2 -o gen_input "$here/gen_input.c"
./gen_input "$megabytes" > input.txt
bytes=$(wc -c < input.txt)

# The counts (keywords, identifiers, decimal, hex, strings, block comments,
# line comments, operators, punctuation) must be the same.
./generated < input.txt > generated.counts
./hand < input.txt > hand.counts
if ! cmp -s generated.counts hand.counts; then
    echo "kestrel_scan: the scanners disagree (generated, hand-written):" >&2
    paste generated.counts hand.counts >&2
    exit 1
fi

now() { date +%s%N; }
seconds() { # program: elapsed seconds of one run
    start=$(now)
    "./$1" < input.txt > /dev/null
    end=$(now)
    echo "$start $end" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > generated.times
: > hand.times
for run in 1 2 3 4 5; do
    seconds generated >> generated.times
    seconds hand >> hand.times
done
tg=$(median < generated.times)
th=$(median < hand.times)
tokens=$(awk '{ s += $1 } END { print s }' generated.counts)
echo "kestrel scanning bench: $bytes bytes, $tokens tokens, same counts from both scanners"
awk -v b="$bytes" -v tg="$tg" -v th="$th" 'BEGIN {
    mb = b / 1048576
    printf "  generated scanner    %8.1f MB/s  (median %.3f s of 5)\n", mb / tg, tg
    printf "  hand-written scanner %8.1f MB/s  (median %.3f s of 5)\n", mb / th, th
    printf "  ratio generated / hand-written: %.2f\n", th / tg
}'

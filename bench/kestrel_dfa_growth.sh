#!/bin/sh
# Growth of kestrel's generation time with the size of the DFA: the
# descriptions (a|b)*a(a|b){n} have about 2^(n+1) DFA states.  Prints the
# median of five runs for n = 12 and n = 15 (eight times the states) and
# their ratio, which stays near 8 while packing is linear in the table size
# (a scan over the used slots makes it 64); then the time to stop with L0070
# at the DFA-state limit for n = 20.  Exits with 1 when the ratio reaches 16,
# the stop takes 2 s or more, or a result is wrong.
#
#   sh bench/kestrel_dfa_growth.sh <build dir>
set -eu
build=${1:-build}
kestrel=$(cd "$build" && pwd)/bin/kestrel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

describe() { printf '%%%%\n(a|b)*a(a|b){%d}\treturn 1;\n' "$1" > "$work/e$1.l"; }

# Median wall time in microseconds of five runs of kestrel on e<n>.l.
median_us() {
    times=""
    for run in 1 2 3 4 5; do
        start=$(date +%s%N)
        (cd "$work" && "$kestrel" -Ce$1.c e$1.l 2> e$1.err) || true
        end=$(date +%s%N)
        times="$times $(( (end - start) / 1000 ))"
    done
    printf '%s\n' $times | sort -n | sed -n 3p
}

for n in 12 15 20; do describe $n; done
small=$(median_us 12)
large=$(median_us 15)
stop=$(median_us 20)
status=0
grep -q '^#define YY_JAM ' "$work/e15.c" || { echo "kestrel dfa growth: no scanner for n = 15" >&2; status=1; }
grep -q 'L0070' "$work/e20.err" || { echo "kestrel dfa growth: n = 20 did not stop with L0070" >&2; status=1; }
ratio_x10=$(( large * 10 / (small > 0 ? small : 1) ))
printf 'kestrel dfa growth: n=12 %d.%03d s, n=15 %d.%03d s (ratio %d.%d for 8x the states), stop at the limit %d.%03d s (targets ratio 16, stop 2 s)\n' \
    $((small / 1000000)) $((small / 1000 % 1000)) $((large / 1000000)) $((large / 1000 % 1000)) \
    $((ratio_x10 / 10)) $((ratio_x10 % 10)) $((stop / 1000000)) $((stop / 1000 % 1000))
[ "$ratio_x10" -lt 160 ] || { echo "kestrel dfa growth: time grows faster than the table" >&2; status=1; }
[ "$stop" -lt 2000000 ] || { echo "kestrel dfa growth: the stop at the limit takes 2 s or more" >&2; status=1; }
exit $status

#!/bin/sh
# Generation speed of kestrel: a description of about 1500 keyword rules and a
# full C token set (bench/kestrel_big_description.awk) must be turned into a
# scanner in under half a second and in under 64 MB.  Prints the median of
# five runs and the largest resident size; exits with 1 when a target is missed
# or the scanner file does not compile.  Then the growth table from 1,000 to
# 50,000 keyword rules with its fitted exponents, and the same keywords beside
# a plain identifier rule, without and with --large.
#
#   sh bench/kestrel_generate.sh <build dir>
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
kestrel=$(cd "$build" && pwd)/bin/kestrel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The median in microseconds of <runs> runs of kestrel on <name>.l, which
# write <name>.c, with the options that follow.
median_us_of() { # runs, name, options...
    runs=$1
    name=$2
    shift 2
    times=""
    run=0
    while [ $run -lt "$runs" ]; do
        start=$(date +%s%N)
        (cd "$work" && "$kestrel" "$@" -C"$name.c" "$name.l" 2> kestrel.err)
        end=$(date +%s%N)
        times="$times $(( (end - start) / 1000 ))"
        run=$((run + 1))
    done
    printf '%s\n' $times | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

# The largest resident size in KB of one run on <name>.l, with the options
# that follow; 0 without GNU time.
peak_kb_of() { # name, options...
    name=$1
    shift
    if [ -x /usr/bin/time ]; then
        (cd "$work" && /usr/bin/time -f '%M' "$kestrel" "$@" -C"$name.c" "$name.l" 2>&1 >/dev/null | tail -n 1)
    else
        echo 0
    fi
}

awk -v count=1500 -f "$here/kestrel_big_description.awk" > "$work/big.l"
rules=$(awk '/^%%/ { part++; next } part == 1 { n++ } END { print n }' "$work/big.l")
median_us=$(median_us_of 5 big)
kb=$(peak_kb_of big)

grep -q '^#define YY_JAM ' "$work/big.c" || { echo "kestrel generate: no tables in big.c" >&2; exit 1; }
${CC:-cc} -c -o "$work/big.o" "$work/big.c" || { echo "kestrel generate: big.c does not compile" >&2; exit 1; }
jam=$(sed -n 's/^#define YY_JAM \([0-9]*\)$/\1/p' "$work/big.c")

printf 'kestrel generate: %s rules, %s DFA states, median %d.%03d s, max resident %d KB (targets 0.5 s, 65536 KB)\n' \
    "$rules" "$((jam - 1))" $((median_us / 1000000)) $((median_us / 1000 % 1000)) "$kb"
# Growth: descriptions of 1,000 to 50,000 keyword rules with the same C token
# set, the median of three runs and the peak memory of each, then the
# exponents fitted over them (1.00 is linear).
: > "$work/growth"
for count in 1000 2000 5000 10000 20000 50000; do
    awk -v count=$count -f "$here/kestrel_big_description.awk" > "$work/grow.l"
    us=$(median_us_of 3 grow)
    grow_kb=$(peak_kb_of grow)
    states=$(sed -n 's/^#define YY_JAM \([0-9]*\)$/\1/p' "$work/grow.c")
    printf 'kestrel growth: %5d keyword rules, %6d DFA states: median %d.%03d s, max resident %d KB\n' \
        "$count" "$((states - 1))" $((us / 1000000)) $((us / 1000 % 1000)) "$grow_kb"
    echo "$count $us $grow_kb" >> "$work/growth"
done
printf 'kestrel growth over 1000...50000 keyword rules: time exponent %s, peak memory exponent %s\n' \
    "$(awk '{ print $1, $2 }' "$work/growth" | awk -f "$here/fit_exponent.awk")" \
    "$(awk '{ print $1, $3 }' "$work/growth" | awk -f "$here/fit_exponent.awk")"

# The same keyword rules beside the identifier rule [a-z]+ alone: at 50,000
# keywords its rows over the bytes would pass the table-size limit, so they
# go over byte classes; with --large they do so at every size.  Median of
# three runs without and with --large, the peak memory of each, and the
# packed slots; 50,000 keywords must generate in under 2 s both ways.
: > "$work/plain"
: > "$work/plain_large"
for count in 1000 2000 5000 10000 20000 50000; do
    awk -v count=$count -v identifier='[a-z]+' -f "$here/kestrel_big_description.awk" > "$work/plain.l"
    us=$(median_us_of 3 plain)
    plain_kb=$(peak_kb_of plain)
    slots=$(sed -n 's/^static .* yy_chk\[\([0-9]*\)\].*/\1/p' "$work/plain.c")
    classes=$(grep -c 'yy_byte_class\[257\]' "$work/plain.c" || true)
    cp "$work/plain.l" "$work/plain_large.l"
    large_us=$(median_us_of 3 plain_large --large)
    large_kb=$(peak_kb_of plain_large --large)
    large_slots=$(sed -n 's/^static .* yy_chk\[\([0-9]*\)\].*/\1/p' "$work/plain_large.c")
    rows=bytes
    [ "$classes" -gt 0 ] && rows=classes
    printf 'kestrel growth [a-z]+: %5d keyword rules: rows over %-7s %d.%03d s, %6d KB, %7d slots; --large %d.%03d s, %6d KB, %7d slots\n' \
        "$count" "$rows" $((us / 1000000)) $((us / 1000 % 1000)) "$plain_kb" "$slots" \
        $((large_us / 1000000)) $((large_us / 1000 % 1000)) "$large_kb" "$large_slots"
    echo "$count $us $plain_kb" >> "$work/plain"
    echo "$count $large_us $large_kb" >> "$work/plain_large"
done
printf 'kestrel growth [a-z]+ over 1000...50000 keyword rules: time exponent %s (--large %s), peak memory exponent %s (--large %s)\n' \
    "$(awk '{ print $1, $2 }' "$work/plain" | awk -f "$here/fit_exponent.awk")" \
    "$(awk '{ print $1, $2 }' "$work/plain_large" | awk -f "$here/fit_exponent.awk")" \
    "$(awk '{ print $1, $3 }' "$work/plain" | awk -f "$here/fit_exponent.awk")" \
    "$(awk '{ print $1, $3 }' "$work/plain_large" | awk -f "$here/fit_exponent.awk")"

status=0
[ "$us" -lt 2000000 ] || { echo "kestrel generate: 50,000 keywords beside [a-z]+ take 2 s or more" >&2; status=1; }
[ "$large_us" -lt 2000000 ] || { echo "kestrel generate: 50,000 keywords beside [a-z]+ take 2 s or more under --large" >&2; status=1; }
[ "$median_us" -lt 500000 ] || { echo "kestrel generate: slower than 0.5 s" >&2; status=1; }
[ "$kb" -lt 65536 ] || { echo "kestrel generate: more than 64 MB" >&2; status=1; }
exit $status

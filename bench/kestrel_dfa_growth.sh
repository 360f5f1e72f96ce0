#!/bin/sh
# Growth of kestrel's generation time with the size of the DFA, and the stops
# at its limits.  Prints medians of five runs:
#   - (a|b)*a(a|b){n}, about 2^(n+1) DFA states: n = 12 and n = 15 (eight
#     times the states) and their ratio, which stays near 8 while packing is
#     linear in the table size (a scan over the used slots makes it 64);
#   - k keywords of random letters beside an identifier rule, a trie whose
#     rows all have the identifier's shape: k = 750 and k = 3000 and their
#     ratio, near 4 while first fit is near-linear (16 when every row is
#     tried at every hole), over the bytes and under --large over byte
#     classes;
#   - the stops: n = 20 with L0070 at the DFA-state limit, and
#     (a{1,100}){1,100} with L0071 at the limit of the DFA states' sets,
#     with the peak memory of the latter.
# Exits with 1 when a ratio reaches twice its linear value, a stop takes 2 s
# or more, or a result is wrong.
#
#   sh bench/kestrel_dfa_growth.sh <build dir>
set -eu
build=${1:-build}
kestrel=$(cd "$build" && pwd)/bin/kestrel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

explosion() { printf '%%%%\n(a|b)*a(a|b){%d}\treturn 1;\n' "$1" > "$work/e$1.l"; }
keywords() {
    awk -v count="$1" 'BEGIN {
        srand(7); print "%%"
        for (i = 1; i <= count; i++) {
            w = ""; n = 1 + int(rand() * 12)
            for (j = 0; j < n; j++) w = w substr("abcdefghijklmnopqrstuvwxyz", 1 + int(rand() * 26), 1)
            printf "\"%s\"\treturn %d;\n", w, i
        }
        print "[a-z_][a-z0-9_]*\treturn 9999;"
    }' > "$work/k$1.l"
}

# Median wall time in microseconds of five runs of kestrel on <name>.l, with
# the options that follow.
median_us() {
    name=$1
    shift
    times=""
    for run in 1 2 3 4 5; do
        start=$(date +%s%N)
        (cd "$work" && "$kestrel" "$@" -C$name.c $name.l 2> $name.err) || true
        end=$(date +%s%N)
        times="$times $(( (end - start) / 1000 ))"
    done
    printf '%s\n' $times | sort -n | sed -n 3p
}

seconds() { printf '%d.%03d s' $(($1 / 1000000)) $(($1 / 1000 % 1000)); }
ratio_x10() { echo $(( $2 * 10 / ($1 > 0 ? $1 : 1) )); }

for n in 12 15 20; do explosion $n; done
keywords 750
keywords 3000
printf '%%%%\n(a{1,100}){1,100}\treturn 1;\n' > "$work/rep.l"

e12=$(median_us e12); e15=$(median_us e15); e20=$(median_us e20)
k1=$(median_us k750); k4=$(median_us k3000)
kl1=$(median_us k750 --large); kl4=$(median_us k3000 --large)
rep=$(median_us rep)
rep_kb=unknown
if [ -x /usr/bin/time ]; then
    rep_kb=$(cd "$work" && /usr/bin/time -f '%M' "$kestrel" -Crep.c rep.l 2>&1 >/dev/null | tail -n 1)
fi

status=0
for f in e15 k3000; do
    grep -q '^#define YY_JAM ' "$work/$f.c" || { echo "kestrel dfa growth: no scanner for $f" >&2; status=1; }
done
grep -q 'L0070' "$work/e20.err" || { echo "kestrel dfa growth: n = 20 did not stop with L0070" >&2; status=1; }
grep -q 'L0071' "$work/rep.err" || { echo "kestrel dfa growth: (a{1,100}){1,100} did not stop with L0071" >&2; status=1; }
re=$(ratio_x10 "$e12" "$e15")
rk=$(ratio_x10 "$k1" "$k4")
rkl=$(ratio_x10 "$kl1" "$kl4")
printf 'kestrel dfa growth: (a|b)*a(a|b){12} %s, {15} %s (ratio %d.%d for 8x the states); 750 keywords %s, 3000 keywords %s (ratio %d.%d for 4x the words)\n' \
    "$(seconds "$e12")" "$(seconds "$e15")" $((re / 10)) $((re % 10)) \
    "$(seconds "$k1")" "$(seconds "$k4")" $((rk / 10)) $((rk % 10))
printf 'kestrel dfa growth --large (rows over byte classes): 750 keywords %s, 3000 keywords %s (ratio %d.%d for 4x the words)\n' \
    "$(seconds "$kl1")" "$(seconds "$kl4")" $((rkl / 10)) $((rkl % 10))
printf 'kestrel dfa limits: {20} stops with L0070 in %s; (a{1,100}){1,100} stops with L0071 in %s, peak %s KB (targets ratios 16 and 8, stops 2 s)\n' \
    "$(seconds "$e20")" "$(seconds "$rep")" "$rep_kb"
[ "$re" -lt 160 ] || { echo "kestrel dfa growth: time grows faster than the explosion's table" >&2; status=1; }
[ "$rk" -lt 80 ] || { echo "kestrel dfa growth: time grows faster than the keyword trie" >&2; status=1; }
[ "$rkl" -lt 80 ] || { echo "kestrel dfa growth: time under --large grows faster than the keyword trie" >&2; status=1; }
[ "$e20" -lt 2000000 ] || { echo "kestrel dfa growth: the stop at the DFA-state limit takes 2 s or more" >&2; status=1; }
[ "$rep" -lt 2000000 ] || { echo "kestrel dfa growth: the stop at the set limit takes 2 s or more" >&2; status=1; }
exit $status

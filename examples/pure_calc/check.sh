#!/bin/sh
# check.sh <pure_calc program>: runs the calculator on lines with a result,
# a division by zero, a syntax error (recovered) and a negation, and
# compares what it prints, places included.
set -eu
expected='7
2.7-7: division by zero
0
3.3-3: syntax error, unexpected number
-2'
got=$(printf '1+2*3\n(1-4)/0\n2 3\n-(2)\n' | "$1")
if [ "$got" != "$expected" ]; then
    printf 'pure_calc printed:\n%s\nexpected:\n%s\n' "$got" "$expected" >&2
    exit 1
fi

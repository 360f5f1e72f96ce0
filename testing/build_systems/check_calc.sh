#!/bin/sh
# check_calc.sh <program> <source folder>: runs the calculator that a build
# made on input.txt and compares its output and messages with the expected.
set -eu
program=$1 src=$2
out=$(dirname "$program")/calc.out err=$(dirname "$program")/calc.err
status=0
"$program" < "$src/input.txt" > "$out" 2> "$err" || status=$?
[ "$status" = 0 ] || { echo "$program: exit status $status" >&2; exit 1; }
cmp "$out" "$src/expected.out" || { echo "$program printed:"; cat "$out"; exit 1; } >&2
cmp "$err" "$src/expected.err" || { echo "$program reported:"; cat "$err"; exit 1; } >&2

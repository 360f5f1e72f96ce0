#!/bin/sh
# check_make.sh <bin dir> <source folder> <work folder>
#
# Builds the calculator with make's own rules for .y and .l, the kit named
# by YACC and LEX only, runs it, and checks that the generated C files are
# kept and that a second make has nothing to do.
set -eu
bin=$1 src=$2 work=$3
if ! command -v make > /dev/null 2>&1; then
    echo "check_make: make is missing; the Makefile project is skipped"
    exit 0
fi
rm -rf "$work" && mkdir -p "$work"
cp "$src/make/Makefile" "$work/"
cp "$src/calc.y" "$work/calc_parse.y"
cp "$src/calc.l" "$work/calc_scan.l"
cd "$work"
kit="YACC=$bin/marten --posix"
make "$kit" "LEX=$bin/kestrel --posix" > make.log 2>&1 || { cat make.log >&2; exit 1; }
grep -q "marten --posix -d calc_parse.y" make.log || { echo "make did not run marten" >&2; exit 1; }
for kept in calc_parse.c calc_scan.c y.tab.h; do
    [ -f "$kept" ] || { echo "check_make: $kept was not kept" >&2; exit 1; }
done
sh "$src/check_calc.sh" "$work/calc" "$src"
make "$kit" "LEX=$bin/kestrel --posix" > again.log 2>&1
grep -q "is up to date" again.log || { echo "a second make rebuilt:" >&2; cat again.log >&2; exit 1; }
echo "check_make: the Makefile project builds and runs with YACC and LEX set to the kit"

#!/bin/sh
# check_autotools.sh <bin dir> <source folder> <work folder>
#
# Makes an autoconf/automake project of the calculator, configures it with
# YACC and LEX set to the kit, builds it through automake's rules and runs
# it.  Skipped with a message when autoreconf or automake is missing.
set -eu
bin=$1 src=$2 work=$3
for tool in autoreconf automake make; do
    if ! command -v $tool > /dev/null 2>&1; then
        echo "check_autotools: $tool is missing; the autoconf/automake project is skipped"
        exit 0
    fi
done
rm -rf "$work" && mkdir -p "$work"
cp "$src/autotools/configure.ac" "$src/autotools/Makefile.am" "$work/"
cp "$src/calc.y" "$work/parse.y"
cp "$src/calc.l" "$work/scan.l"
cd "$work"
log=$work/log
step() {
    "$@" >> "$log" 2>&1 || { echo "check_autotools: failed: $*" >&2; tail -40 "$log" >&2; exit 1; }
}
step autoreconf -i
step ./configure "YACC=$bin/marten --posix" "LEX=$bin/kestrel --posix"
grep -q "checking for lex output file root... lex.yy" "$log" ||
    { echo "check_autotools: configure did not find lex.yy.c" >&2; tail -20 "$log" >&2; exit 1; }
step make
sh "$src/check_calc.sh" "$work/calc" "$src"
echo "check_autotools: configure and make with YACC and LEX set to the kit: ok"

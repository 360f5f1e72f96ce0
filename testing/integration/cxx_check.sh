#!/bin/sh
# cxx_check.sh <c++ compiler> <include dirs> <program> <input> <expected> <sources...>
# Compiles a language's generated C files as C++ with every warning an
# error, runs the program on the input and compares its standard output.
cxx=$1 includes=$2 program=$3 input=$4 expected=$5
shift 5
set -e
flags=""
for dir in $includes; do flags="$flags -I$dir"; done
"$cxx" -x c++ -std=c++17 -Wall -Wextra -Wshadow -Werror $flags "$@" -o "$program"
actual=$(printf '%b' "$input" | "$program")
if [ "$actual" != "$(printf '%b' "$expected")" ]; then
    printf 'expected:\n%b\nactual:\n%s\n' "$expected" "$actual"
    exit 1
fi

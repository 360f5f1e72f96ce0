#!/bin/sh
# seeds.sh <source tree> <corpus folder>: the seed corpora of the fuzz
# targets, gathered from the tree: every grammar (.y) and scanner
# description (.l) kept as a file, every one written inline in a case table
# (a "--- file NAME.y" or ".l" block) or in a test's raw string, and for
# the scanner and parser pairs a few programs of their languages.  The
# dialect corpora hold those of the grammars and descriptions that use
# today's dialect (pure parsers, locations, parameters, %code, aliases,
# destructors, named references; reentrant scanners, the parser bridge,
# scopes, POSIX classes, escapes, %top, header files).  The buffer and
# command-line targets get a few inputs of their own encodings.  Existing
# corpus files are kept, so a corpus grows from one campaign to the next.
set -e
tree=$1
corpus=$2
for name in marten kestrel pair marten_dialect kestrel_dialect pure buffers \
    marten_posix kestrel_posix; do
    mkdir -p "$corpus/$name"
done

# seed <folder> <file>: the file under a name of its content's hash.
seed() {
    name=$(cksum < "$2" | awk '{ print $1 "_" $2 }')
    cp "$2" "$1/$name"
}

# The files taken out of the tests: each seeds the corpus of its kind (a
# grammar .y, a description .l) and is removed.
seed_extracted() {
    for f in "$@"; do
        [ -f "$f" ] || continue
        case $f in
            *.y) seed "$corpus/marten" "$f" ;;
            *.l) seed "$corpus/kestrel" "$f" ;;
        esac
        rm -f "$f"
    done
}

for f in $(find "$tree" -path "$tree/build*" -prune -o -name '*.y' -type f -print); do
    seed "$corpus/marten" "$f"
done
for f in $(find "$tree" -path "$tree/build*" -prune -o -name '*.l' -type f -print); do
    seed "$corpus/kestrel" "$f"
done

# The inline files of the case tables.
work=$(mktemp -d "${TMPDIR:-/tmp}/kit_seeds.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
find "$tree" -path "$tree/build*" -prune -o -name '*.cases' -type f -print |
while read -r table; do
    awk -v out="$work/" '
        /^(--- |\$ |===)/ { if (file != "") close(file); file = "" }
        /^--- file .*\.[yl]$/ { n++; file = out n substr($3, length($3) - 1); next }
        file != "" { sub(/^\\/, ""); print > file }
    ' "$table"
    seed_extracted "$work"/*
done

# The grammars and descriptions in the raw strings of the tests: a raw
# string that holds "%%", in a marten or a kestrel test.
find "$tree" -path "$tree/build*" -prune -o -name '*_test.cpp' -type f -print |
while read -r test; do
    case $test in
        */marten/*) kind=y ;;
        */kestrel/*) kind=l ;;
        *) continue ;;
    esac
    awk -v out="$work/" -v kind="$kind" '
        file == "" && index($0, "R\"(") {
            rest = substr($0, index($0, "R\"(") + 3)
            n++; file = out "raw" n "." kind; text = ""
            $0 = rest
        }
        file != "" {
            end = index($0, ")\"")
            if (end) { text = text substr($0, 1, end - 1) "\n"; if (text ~ /%%/) printf "%s", text > file; close(file); file = "" }
            else text = text $0 "\n"
        }
    ' "$test"
    seed_extracted "$work"/raw*
done

# The grammars of the case rows of the marten tests: a row that begins
# with a one-line string literal holding "%%", its C escapes decoded.
find "$tree/marten" -path "$tree/build*" -prune -o -name '*_test.cpp' -type f -print |
while read -r test; do
    awk -v out="$work/" '
        /^[[:space:]]*\{"([^"\\]|\\.)*%%([^"\\]|\\.)*"/ {
            line = $0
            sub(/^[[:space:]]*\{"/, "", line)
            text = ""
            while (length(line) > 0) {
                c = substr(line, 1, 1)
                if (c == "\"") break
                if (c == "\\") {
                    d = substr(line, 2, 1)
                    text = text (d == "n" ? "\n" : d == "t" ? "\t" : d)
                    line = substr(line, 3)
                } else {
                    text = text c
                    line = substr(line, 2)
                }
            }
            n++; file = out "row" n ".y"; printf "%s\n", text > file; close(file)
        }
    ' "$test"
    for f in "$work"/row*; do
        [ -f "$f" ] || continue
        seed "$corpus/marten" "$f"
        rm -f "$f"
    done
done

# The dialect corpora: the seeds above that use today's forms.
grep -l -E '%define|%locations|%param|%parse-param|%lex-param|%code|%destructor|%printer|%empty|%precedence|%nterm|%initial-action|%pure-parser|%name-prefix|%defines|%output|%file-prefix|\$\[|@[$0-9a-z[]|%token[^\n]*"' \
    "$corpus/marten"/* 2>/dev/null | while read -r f; do cp "$f" "$corpus/marten_dialect/"; done
grep -l -E 'reentrant|bison-bridge|bison-locations|%top|\[:[a-z]+:\]|header-file|extra-type|yylineno|prefix=|outfile|<[A-Za-z_,]+>\{|\\x[0-9a-fA-F]|\\[0-7]' \
    "$corpus/kestrel"/* 2>/dev/null | while read -r f; do cp "$f" "$corpus/kestrel_dialect/"; done

# Programs of the fuzzed scanner and parser's language.
printf 'print 1 + 2 * 3;\nx = 0x1F %% 07;\n' > "$work/p1"
printf 'if (a == 1) { b = -c; } else while (d) print "s\\"t";\n' > "$work/p2"
printf '#define x\n/* a @ comment */ y = 12.5.; // end\n' > "$work/p3"
printf 'prints 12!e 0abc 3.5e1 "open\n{ ; } error }' > "$work/p4"
for f in "$work"/p*; do
    seed "$corpus/pair" "$f"
done

# Programs of the pure parser's language (pure.y, pure.l): halves that the
# two scanners read.
printf 'let x = 1 in 2;\n[1, 2, 3];\n(1 + 2) * 3 -> 4;\n' > "$work/q1"
printf '/* a\n comment */ 0x1F - -2; [ ]; x error ; \\\n y;' > "$work/q2"
printf '[1, (2 * 3), let in];;; ((((1)))) -> 2 -> 3;' > "$work/q3"
for f in "$work"/q*; do
    seed "$corpus/pure" "$f"
done

# Calls of the buffer target (buffer_fuzz.c): a byte chooses the call (its
# value modulo 12: 0 yy_scan_bytes, 1 yy_create_buffer, 2 switch, 3 push,
# 4 pop, 5 delete, 6 flush, 7 yyrestart, 8 to 11 yylex), a text is its
# length and its bytes, a buffer is chosen by one byte.
printf '\000\013abc 12 x;y\n\010\010\010\010\010\010' > "$work/b1"
printf '\001\005ab cd\000\003ef\003\000\010\010\004\010\010\006\000\010' > "$work/b2"
printf '\000\004w 1 \010\007\006zz 99\010\010\010\002\000\005\000\010' > "$work/b3"
for f in "$work"/b*; do
    seed "$corpus/buffers" "$f"
done

# Command lines of the --posix targets (posix_fuzz.cpp): the first byte
# places --posix, each byte below 0x80 is a word of the program's
# vocabulary, one from 0x80 on a free word of the bytes after it.
printf '\000\001\020' > "$work/c1"
printf '\000\003\026\020' > "$work/c2"
printf '\002\000\202ab\020\005\221\004' > "$work/c3"
for f in "$work"/c*; do
    seed "$corpus/marten_posix" "$f"
    seed "$corpus/kestrel_posix" "$f"
done

#!/bin/sh
# seeds.sh <source tree> <corpus folder>: the seed corpora of the fuzz
# targets, gathered from the tree: every grammar (.y) and scanner
# description (.l) kept as a file, every one written inline in a case table
# (a "--- file NAME.y" or ".l" block), and for the scanner and parser pair a
# few programs of its language.  Existing corpus files are kept, so a
# corpus grows from one campaign to the next.
set -e
tree=$1
corpus=$2
mkdir -p "$corpus/marten" "$corpus/kestrel" "$corpus/pair"

# seed <folder> <file>: the file under a name of its content's hash.
seed() {
    name=$(cksum < "$2" | awk '{ print $1 "_" $2 }')
    cp "$2" "$1/$name"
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
    for f in "$work"/*; do
        [ -f "$f" ] || continue
        case $f in
            *.y) seed "$corpus/marten" "$f" ;;
            *.l) seed "$corpus/kestrel" "$f" ;;
        esac
        rm -f "$f"
    done
done

# Programs of the fuzzed scanner and parser's language.
printf 'print 1 + 2 * 3;\nx = 0x1F %% 07;\n' > "$work/p1"
printf 'if (a == 1) { b = -c; } else while (d) print "s\\"t";\n' > "$work/p2"
printf '#define x\n/* a @ comment */ y = 12.5.; // end\n' > "$work/p3"
printf 'prints 12!e 0abc 3.5e1 "open\n{ ; } error }' > "$work/p4"
for f in "$work"/p*; do
    seed "$corpus/pair" "$f"
done

#!/bin/sh
# run_tutorial.sh <bin dir> <tutorial.md> <work folder>
#
# Runs the tutorial as a reader would.  A fenced block after a line
# "<!-- file NAME -->" is written to NAME in the work folder; a fenced block
# after "<!-- session -->" is a shell session: each line "$ command" is run
# there (standard output only; a command shows its messages with 2>&1),
# and the lines up to the next command are what it must print.  A command
# that fails fails the run, unless the session says so itself
# ("|| echo ...").  The programs of <bin dir> come first on the PATH.
set -eu
bin=$(cd "$1" && pwd) page=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
# Splits the page into work/<name> files and work/session-<n>.txt blocks.
awk -v work="$work" '
    /^<!-- file .* -->$/ { target = work "/" $3; next }
    /^<!-- session -->$/ { target = work "/session-" (++sessions) ".txt"; next }
    /^```/ {
        if (inside) { inside = 0; close(target); target = "" }
        else if (target != "") { inside = 1; printf "" > target }
        next
    }
    inside { print > target }
' "$page"
ls "$work"/session-*.txt > /dev/null 2>&1 || { echo "run_tutorial: no session in $page" >&2; exit 1; }
cd "$work"
PATH=$bin:$PATH
export PATH
status=0
for session in session-*.txt; do
    expected=${session%.txt}.expected actual=${session%.txt}.actual
    : > "$expected"
    : > "$actual"
    while IFS= read -r line; do
        case $line in
        '$ '*)
            command=${line#\$ }
            sh -c "$command" >> "$actual" ||
                { echo "run_tutorial: $session: failed: $command" >&2; status=1; }
            ;;
        *) printf '%s\n' "$line" >> "$expected" ;;
        esac
    done < "$session"
    if ! cmp -s "$expected" "$actual"; then
        echo "run_tutorial: $session prints other than the page shows:" >&2
        diff "$expected" "$actual" >&2 || true
        status=1
    fi
done
[ "$status" = 0 ] && echo "run_tutorial: $(ls session-*.txt | wc -l) sessions print what the page shows"
exit $status

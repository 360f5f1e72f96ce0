#!/bin/sh
# options_agree.sh <program> <manual page>
#
# The options that <program> --help lists and the options that the manual
# page describes are the same.  An option of the help text is a "-x" or
# "--name" before the ": " that starts its description ("-Cf: ..." is -C,
# "--graph[=f]: ..." is --graph); an option of the page is an "\-x" or
# "\-\-name" in the tag line of a .TP paragraph.  Every option of the help
# text must be in some tag; the first option of every tag (the others are
# its other spellings) must be in the help text.
set -eu
program=$1 page=$2
options_of() {
    grep -oE '(^|[ ",])--?[A-Za-z][A-Za-z-]*' | sed -E 's/^[ ",]//; s/^(-[A-Za-z]).*/\1/' |
        LC_ALL=C sort -u
}
tags=$(awk '/^\.TP/ { getline; print }' "$page" | sed 's/\\-/-/g; s/\\f[RBIP]//g')
help=$("$program" --help | sed -n 's/: .*//p' | options_of)
in_tags=$(printf '%s\n' "$tags" | options_of)
first_of_tags=$(printf '%s\n' "$tags" | while IFS= read -r tag; do
    printf '%s\n' "$tag" | grep -oE '(^|[ ",])--?[A-Za-z][A-Za-z-]*' | head -1
done | options_of)
status=0
for option in $help; do
    printf '%s\n' "$in_tags" | grep -qxe "$option" ||
        { echo "$page: $option of --help is not described"; status=1; }
done
for option in $first_of_tags; do
    printf '%s\n' "$help" | grep -qxe "$option" ||
        { echo "$program --help: $option of the manual page is not listed"; status=1; }
done
[ "$status" = 0 ] && echo "$program --help and $page name the same $(printf '%s\n' "$help" | wc -l) options"
exit $status

#!/bin/sh
# make demo: runs ouzel, built by the kit from ouzel/ouzel.y and
# ouzel/ouzel2.l, on the sample program and shows what it reports.
build=${1:-build}
here=$(dirname "$0")
echo "== the program (ouzel/examples/sample.ouz)"
cat "$here/sample.ouz"
echo "== ouzel's reduction labels, one per rule reduced"
"$build/bin/ouzel" < "$here/sample.ouz"
status=$?
echo "== exit status $status (0: the program is well formed)"
echo "== and a program with a syntax error (a minus sign is no token of the language)"
echo 'begin x := -1 end.'
echo 'begin x := -1 end.' | "$build/bin/ouzel" 2>/dev/null
bad=$?
echo "== standard error: $(echo 'begin x := -1 end.' | "$build/bin/ouzel" 2>&1 >/dev/null)"
echo "== exit status $bad"
exit $status

#!/bin/sh
# with_verbose_errors.sh <grammar> <copy>: the grammar behind a code block
# that defines YYERROR_VERBOSE, so that marten writes the parser with the
# detailed syntax-error messages.
set -e
{
    printf '%%{\n#define YYERROR_VERBOSE 1\n%%}\n'
    cat "$1"
} > "$2"

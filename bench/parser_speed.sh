#!/bin/sh
# Parsing speed of a parser that marten generates: a statement-and-expression
# grammar (assignments, if/else, while, blocks, calls, five binary operators
# with precedence, unary minus) fed a few million tokens from memory.  Every
# rule has an action that computes a value and counts the reduction, as a
# real front end's actions would.  The grammar is written as a classic
# parser and as a pure one (%define api.pure full: the extended driver); each
# is generated on the packed tables and with --full-tables, and compiled by
# gcc and clang (where installed) with -O2; the reductions must agree, the
# programs run alternately (seven rounds) and the medians give the time
# ratio of the full tables to the packed ones of the same driver (below 1 is
# faster).  With MARTEN_BASELINE=<another marten program> its default parsers
# are timed in the same rounds too, and the ratios are also given against
# them.
#
#   sh bench/parser_speed.sh [build-dir]
set -e
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/stmt.y" <<'EOF'
%{
#define _POSIX_C_SOURCE 199309L
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int yylex(void);
void yyerror(const char *s);
static long reductions;
%}
%token ID NUM IF ELSE WHILE
%nonassoc '<'
%left '+' '-'
%left '*' '/'
%right UMINUS
%%
program : stmts { ++reductions; } ;
stmts : { $$ = 0; ++reductions; }
      | stmts stmt { $$ = $1 + $2; ++reductions; } ;
stmt : ID '=' expr ';' { $$ = $3; ++reductions; }
     | IF '(' expr ')' stmt { $$ = $3 ? $5 : 0; ++reductions; }
     | IF '(' expr ')' stmt ELSE stmt { $$ = $3 ? $5 : $7; ++reductions; }
     | WHILE '(' expr ')' stmt { $$ = $3 + $5; ++reductions; }
     | '{' stmts '}' { $$ = $2; ++reductions; }
     | expr ';' { $$ = $1; ++reductions; } ;
expr : expr '+' expr { $$ = $1 + $3; ++reductions; }
     | expr '-' expr { $$ = $1 - $3; ++reductions; }
     | expr '*' expr { $$ = $1 * $3; ++reductions; }
     | expr '/' expr { $$ = $3 ? $1 / $3 : 0; ++reductions; }
     | expr '<' expr { $$ = $1 < $3; ++reductions; }
     | '-' expr %prec UMINUS { $$ = -$2; ++reductions; }
     | '(' expr ')' { $$ = $2; ++reductions; }
     | ID { $$ = 1; ++reductions; }
     | NUM { $$ = 2; ++reductions; }
     | ID '(' args ')' { $$ = $3; ++reductions; } ;
args : expr { $$ = $1; ++reductions; }
     | args ',' expr { $$ = $1 + $3; ++reductions; } ;
%%
/* One block of statements, repeated: about sixty tokens. */
static const int block[] = {
    ID, '=', ID, '+', ID, '*', '(', ID, '-', NUM, ')', ';',
    IF, '(', ID, '<', NUM, ')', ID, '=', ID, '(', ID, ',', NUM, ')', ';',
    ELSE, '{', ID, '=', NUM, ';', ID, '=', '-', ID, '/', NUM, ';', '}',
    WHILE, '(', ID, ')', ID, '=', ID, '-', NUM, ';',
    ID, '(', ID, '*', NUM, '+', NUM, ')', ';',
};
static int *tokens;
static long next_token, token_count;

int yylex(void)
{
    return next_token < token_count ? tokens[next_token++] : 0;
}

void yyerror(const char *s)
{
    fprintf(stderr, "%s\n", s);
    exit(1);
}

int yyparse(void);

int main(int argc, char **argv)
{
    long want = argc > 1 ? atol(argv[1]) : 3000000, i;
    long per_block = (long)(sizeof block / sizeof block[0]);
    struct timespec t0, t1;
    double seconds;
    token_count = want / per_block * per_block;
    tokens = (int *)malloc((size_t)token_count * sizeof *tokens);
    if (!tokens)
        return 1;
    for (i = 0; i < token_count; ++i)
        tokens[i] = block[i % per_block];
    clock_gettime(CLOCK_MONOTONIC, &t0);
    if (yyparse() != 0)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    seconds = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    printf("%ld %ld %.6f\n", token_count, reductions, seconds);
    return 0;
}
EOF

# The pure parser: yylex takes the value's address, the driver's variables
# are yyparse's own.
{
    echo '%define api.pure full'
    sed -e '/^int yylex(void);$/d' \
        -e 's/^int yylex(void)$/int yylex(YYSTYPE *value)/' \
        -e 's/^    return next_token < token_count/    (void)value;\n&/' "$work/stmt.y"
} > "$work/pure.y"

generate() { # marten grammar output options...
    program=$1
    grammar=$2
    output=$3
    shift 3
    (cd "$work" && "$program" "$@" -C"$output" "$grammar" > marten.out) || { cat "$work/marten.out"; exit 1; }
}
variants=""
for driver in classic pure; do
    grammar=$([ $driver = classic ] && echo stmt.y || echo pure.y)
    generate "$build/bin/marten" $grammar packed_$driver.c
    generate "$build/bin/marten" $grammar full_$driver.c --full-tables
    grep -q 'mtyyfullact\[(' "$work/full_$driver.c" || { echo "parser speed: no full tables in the $driver parser" >&2; exit 1; }
    variants="$variants packed_$driver full_$driver"
    if [ -n "${MARTEN_BASELINE:-}" ]; then
        generate "$MARTEN_BASELINE" $grammar baseline_$driver.c
        variants="$variants baseline_$driver"
    fi
done
tokens=${PARSER_SPEED_TOKENS:-20000000}
rounds=7

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for compiler in gcc clang; do
    if ! command -v $compiler > /dev/null; then
        echo "parser speed: $compiler skipped, not installed"
        continue
    fi
    for v in $variants; do
        $compiler -O2 -o "$work/$v" "$work/$v.c"
        : > "$work/$v.times"
    done
    round=0
    while [ $round -lt $rounds ]; do
        for v in $variants; do
            "$work/$v" "$tokens" > "$work/$v.run"
            cut -d' ' -f3 "$work/$v.run" >> "$work/$v.times"
            cut -d' ' -f1,2 "$work/$v.run" > "$work/$v.counts"
        done
        round=$((round + 1))
    done
    for v in $variants; do
        if ! cmp -s "$work/$v.counts" "$work/packed_classic.counts"; then
            echo "parser speed: the $v parser and the packed classic one disagree: $(cat "$work/$v.counts") $(cat "$work/packed_classic.counts")" >&2
            exit 1
        fi
    done
    set -- $(cat "$work/packed_classic.counts")
    echo "parser speed, $compiler -O2 ($1 tokens, $2 reductions, the same from every parser; medians of $rounds rounds):"
    for driver in classic pure; do
        tp=$(median < "$work/packed_$driver.times")
        tb=$tp
        [ -n "${MARTEN_BASELINE:-}" ] && tb=$(median < "$work/baseline_$driver.times")
        for v in $variants; do
            case $v in *_$driver) ;; *) continue ;; esac
            t=$(median < "$work/$v.times")
            awk -v v="$v" -v d="$driver" -v t="$t" -v tp="$tp" -v tb="$tb" -v n="$1" -v base="${MARTEN_BASELINE:+1}" 'BEGIN {
                label = v ~ /^full/ ? "--full-tables  " : v ~ /^packed/ ? "packed tables  " : "baseline marten"
                printf "  %-7s %s %.3f s  %6.1f M tokens/s  time ratio to the packed tables %.3f", d, label, t, n / t / 1e6, t / tp
                if (base)
                    printf "  to the baseline %.3f", t / tb
                printf "\n"
            }'
        done
    done
done

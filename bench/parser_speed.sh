#!/bin/sh
# Parsing speed of a parser that marten generates: a statement-and-expression
# grammar (assignments, if/else, while, blocks, calls, five binary operators
# with precedence, unary minus) fed a few million tokens from memory.  Every
# rule has an action that computes a value and counts the reduction, as a
# real front end's actions would.  Prints the median of five runs.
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

(cd "$work" && "$build/bin/marten" stmt.y > marten.out) || { cat "$work/marten.out"; exit 1; }
${CC:-cc} -O2 -o "$work/stmt" "$work/stmt.c"

runs=""
for i in 1 2 3 4 5; do
    runs="$runs$("$work/stmt" 5000000)
"
done
printf '%s' "$runs" | sort -k3 -n | sed -n 3p | awk '{
    printf "parser speed (generated parser, %d tokens, %d reductions, median of 5): %.3f s, %.1f M tokens/s, %.1f M reductions/s\n",
        $1, $2, $3, $1 / $3 / 1e6, $2 / $3 / 1e6 }'

/* calc: a line calculator built with the kit.
 *
 * Each line is an expression, whose value is printed, or an assignment
 * name = expression, which stores the value and prints the name with it
 * and the number of the assignment.  Integer arithmetic with the usual
 * precedences, ^ for powers (right associative) and unary minus.  A line
 * with a syntax error is reported with its number and skipped; the lines
 * after it are evaluated as usual.  The exit status is 0 when every line
 * was good, 1 after reported errors.
 */
%{
#include <stdio.h>
#include <string.h>
#include "calc_names.h"
int yylex(void);
void yyerror(const char *s);
int calc_errors = 0;
static long assignments = 0;
static long power(long base, long exp);
static long divide(long a, long b, int modulo);
%}
%union {
    long num;
    const char *name;
}
%token <num> NUMBER
%token <name> NAME
%type <num> expr
%left '+' '-'
%left '*' '/' '%'
%right '^'
%right UMINUS
%%
input   : /* empty */
        | input line
        ;
line    : '\n'
        | stmt '\n'
        | error '\n'            { yyerrok; }
        ;
stmt    : expr                  { printf("%ld\n", $1); }
        | NAME '='              { $<num>$ = ++assignments; }
          expr                  { name_set($1, $4);
                                  printf("%s = %ld (#%ld)\n", $1, $4, $<num>3); }
        ;
expr    : expr '+' expr         { $$ = $1 + $3; }
        | expr '-' expr         { $$ = $1 - $3; }
        | expr '*' expr         { $$ = $1 * $3; }
        | expr '/' expr         { $$ = divide($1, $3, 0); }
        | expr '%' expr         { $$ = divide($1, $3, 1); }
        | expr '^' expr         { $$ = power($1, $3); }
        | '-' expr %prec UMINUS { $$ = -$2; }
        | '(' expr ')'          { $$ = $2; }
        | NUMBER
        | NAME                  { $$ = name_get($1); }
        ;
%%
static long power(long base, long exp)
{
    long r = 1;
    while (exp-- > 0)
        r *= base;
    return r;
}

static long divide(long a, long b, int modulo)
{
    if (b == 0) {
        fprintf(stderr, "line %d: division by zero\n", calc_line);
        ++calc_errors;
        return 0;
    }
    return modulo ? a % b : a / b;
}

void yyerror(const char *s)
{
    fprintf(stderr, "line %d: %s\n", calc_line, s);
    ++calc_errors;
}

int yyparse(void);

int main(void)
{
    if (yyparse() != 0)
        return 2;
    return calc_errors ? 1 : 0;
}

/* calc: a desk calculator.
 *
 * Every line is an expression, whose value is printed, or an assignment
 * r = expression to one of the registers a..z, which prints nothing.
 * Numbers are decimal fractions; + - * / with the usual precedence,
 * unary minus and parentheses.  A line with a syntax error is reported and
 * skipped, and the lines after it are read as usual; the exit status is 1
 * when any line was in error.
 */
%{
#include <stdio.h>
int yylex(void);
void yyerror(const char *s);
int calc_line = 1;
static int errors = 0;
static double registers[26];
%}
%union {
    double value;
    int reg;
}
%token <value> NUMBER
%token <reg> REGISTER
%type <value> expr
%left '+' '-'
%left '*' '/'
%right NEGATE
%%
lines   : /* empty */
        | lines line
        ;
line    : '\n'
        | expr '\n'             { printf("%.10g\n", $1); }
        | REGISTER '=' expr '\n' { registers[$1] = $3; }
        | error '\n'            { yyerrok; }
        ;
expr    : expr '+' expr         { $$ = $1 + $3; }
        | expr '-' expr         { $$ = $1 - $3; }
        | expr '*' expr         { $$ = $1 * $3; }
        | expr '/' expr         { $$ = $1 / $3; }
        | '-' expr %prec NEGATE { $$ = -$2; }
        | '(' expr ')'          { $$ = $2; }
        | NUMBER
        | REGISTER              { $$ = registers[$1]; }
        ;
%%
void yyerror(const char *s)
{
    fprintf(stderr, "line %d: %s\n", calc_line, s);
    ++errors;
}

int yyparse(void);

int main(void)
{
    int status = yyparse();
    return status != 0 || errors != 0;
}

/* calc.y: the grammar of a line calculator that the build-system tests
 * build with the standard utility variables set to the kit (YACC, LEX) and
 * with the CMake functions.  Each line is an integer expression whose value
 * is printed; a line with a syntax error is reported and skipped. */
%{
#include <stdio.h>
int yylex(void);
void yyerror(const char *s);
%}
%token NUM
%left '+' '-'
%left '*' '/'
%%
lines : /* empty */
      | lines line
      ;
line : expr '\n' { printf("%d\n", $1); }
     | error '\n' { yyerrok; }
     ;
expr : expr '+' expr { $$ = $1 + $3; }
     | expr '-' expr { $$ = $1 - $3; }
     | expr '*' expr { $$ = $1 * $3; }
     | expr '/' expr { $$ = $3 ? $1 / $3 : 0; }
     | '(' expr ')' { $$ = $2; }
     | NUM
     ;
%%
void yyerror(const char *s) { fprintf(stderr, "%s\n", s); }
int main(void) { return yyparse(); }

/* A pure calculator with locations: each line is an expression, and an
 * error names the place where it was found.  The scanner is reentrant
 * (calc.l) and passed to the parser and on to yylex by %param, so that
 * nothing of a parse lives in a global. */
%define api.pure full
%locations
%define parse.error verbose
%code requires {
#ifndef YY_TYPEDEF_YY_SCANNER_T
#define YY_TYPEDEF_YY_SCANNER_T
typedef void *yyscan_t;
#endif
}
%code {
#include <stdio.h>
int yylex(YYSTYPE *value, YYLTYPE *location, yyscan_t scanner);
void yyerror(YYLTYPE *location, yyscan_t scanner, const char *message);
}
%param {yyscan_t scanner}
%union { double value; }
%token <value> NUMBER "number"
%type <value> expr
%left '+' '-'
%left '*' '/'
%precedence NEGATIVE
%%
lines : %empty
      | lines line
      ;
line : expr '\n'   { printf("%g\n", $1); }
     | error '\n'  { yyerrok; }
     | '\n'
     ;
expr : expr '+' expr  { $$ = $1 + $3; }
     | expr '-' expr  { $$ = $1 - $3; }
     | expr '*' expr  { $$ = $1 * $3; }
     | expr '/' expr
         {
             if ($3 == 0) {
                 fprintf(stdout, "%d.%d-%d: division by zero\n", @3.first_line,
                         @3.first_column, @3.last_column);
                 $$ = 0;
             } else {
                 $$ = $1 / $3;
             }
         }
     | '-' expr %prec NEGATIVE  { $$ = -$2; }
     | '(' expr ')'             { $$ = $2; }
     | NUMBER
     ;
%%
void yyerror(YYLTYPE *location, yyscan_t scanner, const char *message)
{
    (void)scanner;
    printf("%d.%d-%d: %s\n", location->first_line, location->first_column,
           location->last_column, message);
}

%{
#include "own.h"
#include <stdio.h>
%}
%define api.pure full
%locations
%code requires {
struct point { int x, y; };
}
%code provides {
int own_lex(YYSTYPE *value, YYLTYPE *location);
#define yylex own_lex
}
%union { int number; struct point point; }
%token <number> NUM "number"
%type <point> pair
%code {
void yyerror(YYLTYPE *location, const char *message);
}
%%
input : pair { printf("(%d, %d) from %d to %d\n", $1.x, $1.y, @1.first_column, @1.last_column); } ;
pair : '(' NUM ',' NUM ')' { $$.x = $2; $$.y = $4; } ;
%%
void yyerror(YYLTYPE *location, const char *message)
{
    printf("%d: %s\n", location->first_column, message);
}
int main(void)
{
    return yyparse();
}

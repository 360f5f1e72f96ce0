%define api.value.type {double}
%define api.pure full
%left '+'
%left '*'
%token NUM
%code {
#include <stdio.h>
int yylex(YYSTYPE *value);
void yyerror(const char *message);
static const char *input;
}
%initial-action { $$ = 0.25; }
%%
top : e { printf("%g\n", $1); } ;
e : e '+' e { $$ = $1 + $3; }
  | e '*' e { $$ = $1 * $3; }
  | NUM
  | 'x' { $$ = yylval; }
  ;
%%
int yylex(YYSTYPE *value)
{
    char c = *input;
    if (c == 0)
        return 0;
    ++input;
    if (c >= '0' && c <= '9') {
        *value = (c - '0') / 2.0;
        return NUM;
    }
    return c;
}
void yyerror(const char *message)
{
    printf("%s\n", message);
}
int main(int argc, char **argv)
{
    input = argc > 1 ? argv[1] : "";
    return yyparse();
}

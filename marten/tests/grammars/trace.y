%debug
%define parse.error verbose
%union { int number; }
%token <number> NUM "number"
%type <number> e
%left '+'
%printer { fprintf(yyo, "%d", $$); } <number>
%{
#include <stdio.h>
int yylex(void);
void yyerror(const char *message);
%}
%%
e : e '+' e { $$ = $1 + $3; } | NUM ;
%%
static const char *input;
int yylex(void)
{
    if (*input == 0)
        return 0;
    if (*input >= '0' && *input <= '9') {
        yylval.number = *input++ - '0';
        return NUM;
    }
    return *input++;
}
void yyerror(const char *message)
{
    fprintf(stderr, "%s\n", message);
}
int main(int argc, char **argv)
{
    input = argv[1];
#if YYDEBUG
    yydebug = argc > 2;
#else
    (void)argc;
#endif
    return yyparse();
}

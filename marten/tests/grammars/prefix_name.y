%name-prefix "cfg_"
%define parse.error verbose
%union { int number; }
%token <number> NUM "number"
%type <number> list
%{
#include <stdio.h>
int cfg_lex(void);
void cfg_error(const char *message);
%}
%%
top : list { printf("cfg %d errors %d\n", $1, yynerrs); } ;
list : NUM | list ',' NUM { $$ = $1 * 10 + $3; } ;
%%
const char *cfg_input;
int cfg_lex(void)
{
    char c = *cfg_input;
    if (c == 0)
        return 0;
    ++cfg_input;
    if (c >= '0' && c <= '9') {
        yylval.number = c - '0';
        return NUM;
    }
    return c;
}
void cfg_error(const char *message)
{
    printf("cfg: %s\n", message);
}

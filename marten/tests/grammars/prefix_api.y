%define api.prefix {calc_}
%define api.pure full
%locations
%code {
#include <stdio.h>
int calc_lex(CALC_STYPE *value, CALC_LTYPE *location, const char **input);
void calc_error(CALC_LTYPE *location, const char **input, const char *message);
}
%param {const char **input}
%union { int number; }
%token <number> NUM
%type <number> sum
%%
top : sum { printf("calc %d at %d\n", $1, @1.last_column); } ;
sum : NUM | sum '+' NUM { $$ = $1 + $3; } ;
%%
int calc_lex(CALC_STYPE *value, CALC_LTYPE *location, const char **input)
{
    char c = **input;
    location->last_column = location->first_column + 1;
    ++location->first_column;
    if (c == 0)
        return 0;
    ++*input;
    if (c >= '0' && c <= '9') {
        value->number = c - '0';
        return NUM;
    }
    return c;
}
void calc_error(CALC_LTYPE *location, const char **input, const char *message)
{
    (void)input;
    printf("calc %d: %s\n", location->first_column, message);
}

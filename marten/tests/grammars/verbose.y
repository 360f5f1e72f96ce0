%{
/* A list of values whose parser reports syntax errors in detail: the
   grammar's code defines YYERROR_VERBOSE.  Its literals include the quote
   and the backslash, whose names must still form C strings. */
#include <stdio.h>
#define YYERROR_VERBOSE 1
int yylex(void);
void yyerror(const char *s);
%}
%union {
    int num;
}
%token <num> NUM
%token WORD
%type <num> list item
%%
list : item | list ',' item { $$ = $1 + $3; } ;
item : NUM | WORD { $$ = 0; } | '(' list ')' { $$ = $2; } | '"' WORD '"' { $$ = 1; }
     | '\\' NUM { $$ = -$2; } | '\n' { $$ = 0; } ;
%%
int yylex(void)
{
    int c = getchar();
    if (c == 'n') {
        yylval.num = 1;
        return NUM;
    }
    if (c == 'w')
        return WORD;
    return c == EOF ? 0 : c;
}
void yyerror(const char *s) { printf("%s\n", s); }
int main(void)
{
    int status = yyparse();
    printf("%d\n", status);
    return 0;
}

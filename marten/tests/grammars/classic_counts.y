%{
#include <stdio.h>
int yylex(void);
void yyerror(const char *message);
%}
%token NUM
%%
lines : | lines line ;
line : NUM '\n' { printf("number, look-ahead %d\n", yychar); }
     | error '\n' { yyerrok; printf("errors so far %d\n", yynerrs); }
     ;
%%
static const char *input = "1\n2 3\n+\n4\n";
int yylex(void)
{
    char c = *input;
    if (c == 0)
        return 0;
    ++input;
    return c >= '0' && c <= '9' ? NUM : c;
}
void yyerror(const char *message)
{
    printf("%s (token %d)\n", message, yychar);
}
int main(void)
{
    int result = yyparse();
    printf("result %d errors %d\n", result, yynerrs);
    return 0;
}

%define api.pure full
%locations
%define parse.error verbose
%parse-param {struct calc *calc}
%lex-param {struct calc *calc}
%code requires {
struct calc { const char *input; int position; int line; int column; int freed; int sum; };
}
%code {
#include <stdio.h>
int yylex(YYSTYPE *lvalp, YYLTYPE *llocp, struct calc *calc);
void yyerror(YYLTYPE *llocp, struct calc *calc, const char *message);
}
%union { int number; int *box; }
%token <number> NUM "number"
%token PLUS "+"
%type <box> sum
%destructor { ++calc->freed; free($$); } <box>
%%
input : sum ';' { calc->sum = *$1; free($1); printf("sum %d at %d.%d-%d.%d\n", calc->sum, @1.first_line, @1.first_column, @1.last_line, @1.last_column); }
      | error ';' { printf("recovered at %d.%d, error %d.%d-%d.%d\n", @$.first_line, @$.first_column, @1.first_line, @1.first_column, @1.last_line, @1.last_column); }
      ;
sum : NUM { $$ = (int *)malloc(sizeof *$$); *$$ = $1; }
    | sum "+" NUM { $$ = $1; *$$ += $3; }
    ;
%%
int yylex(YYSTYPE *lvalp, YYLTYPE *llocp, struct calc *calc)
{
    const char *p = calc->input + calc->position;
    while (*p == ' ') ++p, ++calc->column;
    llocp->first_line = llocp->last_line = calc->line;
    llocp->first_column = calc->column;
    if (*p == 0) { calc->position = (int)(p - calc->input); return 0; }
    if (*p >= '0' && *p <= '9') {
        lvalp->number = 0;
        while (*p >= '0' && *p <= '9') lvalp->number = lvalp->number * 10 + (*p++ - '0'), ++calc->column;
        llocp->last_column = calc->column;
        calc->position = (int)(p - calc->input);
        return NUM;
    }
    ++calc->column;
    llocp->last_column = calc->column;
    calc->position = (int)(p + 1 - calc->input);
    return *p == '+' ? PLUS : *p;
}
void yyerror(YYLTYPE *llocp, struct calc *calc, const char *message)
{
    (void)calc;
    printf("%d.%d: %s\n", llocp->first_line, llocp->first_column, message);
}
int main(int argc, char **argv)
{
    struct calc calc = {0, 0, 1, 0, 0, 0};
    int result;
    calc.input = argc > 1 ? argv[1] : "1 + 2;";
    result = yyparse(&calc);
    printf("result %d freed %d\n", result, calc.freed);
    return 0;
}

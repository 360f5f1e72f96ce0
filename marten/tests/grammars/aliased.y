%{
/* A calculator written in today's dialect: tokens named by their aliases
   in the rules, the end token named END, %empty, %precedence, %nterm,
   named references and rules without their ';'.  One expression a line,
   printed as "= value"; "let v = e in e" binds a one-letter variable. */
#include <stdio.h>
#include <ctype.h>
int yylex(void);
void yyerror(const char *s);
static int vars[26];
%}
%require "3.2"
%expect 0
%expect-rr 0
%union { int num; }
%token END 0 "end of file"
%token LET "let" IN "in"
%token <num> NUM 300 "number"
%token <num> VAR "variable"
%token NL "newline"
%precedence "in"
%left "+" '-'
%left '*'
%precedence NEG
%nterm <num> expr binding
%%
input : %empty
      | input line
line : expr[value] "newline" { printf("= %d\n", $value); }
     | "newline"
     ;;
expr : "number"
     | "variable"[v] { $$ = vars[$v]; }
     | "let" binding "in" expr[body] { $$ = $body; }
     | expr[l] "+" expr[r] { $$ = $l + $r; }
     | expr[l] '-' expr[r] { $$ = $l - $r; }
     | expr '*' expr { $$ = $1 * $3; }
     | '-' expr %prec NEG { $$ = -$2; }
     | '(' expr ')' { $$ = $2; }
binding : "variable"[name] '=' expr { $$ = vars[$name] = $expr; }
%%
int yylex(void)
{
    int c;
    do
        c = getchar();
    while (c == ' ' || c == '\t');
    if (c == EOF)
        return END;
    if (c == '\n')
        return NL;
    if (isdigit(c)) {
        yylval.num = 0;
        for (; isdigit(c); c = getchar())
            yylval.num = yylval.num * 10 + (c - '0');
        ungetc(c, stdin);
        return NUM;
    }
    if (islower(c)) {
        int next = getchar();
        if (c == 'l' && next == 'e') {
            getchar();
            return LET;
        }
        if (c == 'i' && next == 'n')
            return IN;
        ungetc(next, stdin);
        yylval.num = c - 'a';
        return VAR;
    }
    return c;
}

void yyerror(const char *s)
{
    printf("error: %s\n", s);
}

int main(void)
{
    return yyparse();
}

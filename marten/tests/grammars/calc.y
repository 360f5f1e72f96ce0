%{
/* Desk calculator: one expression a line, printed as "= value".  Modes
   from the command line: e (yyerrok in the error rule), c (yyclearin in
   the error rule), n (the scanner ends the input with -5 instead of 0). */
#include <stdio.h>
#include <string.h>
int yylex(void);
void yyerror(const char *s);
static int use_errok, use_clearin, negative_end;
%}
%union {
    int num;
    char name;
}
%token <num> NUM
%token <name> VAR
%token NL
%type <num> expr
%right '='
%left '+' '-'
%left '*' '/'
%right UMINUS
%%
input : /* empty */
      | input line
      ;
line : NL
     | expr NL { printf("= %d\n", $1); }
     | error { printf("recovered\n"); if (use_clearin) yyclearin; if (use_errok) yyerrok; }
     ;
expr : NUM
     | VAR { $$ = vars[$1 - 'a']; }
     | VAR '=' expr { $$ = vars[$1 - 'a'] = $3; }
     | expr '+' expr { $$ = $1 + $3; }
     | expr '-' expr { $$ = $1 - $3; }
     | expr '*' expr { $$ = $1 * $3; }
     | expr '/' expr { if ($3 == 0) { yyerror("division by zero"); $$ = 0; } else $$ = $1 / $3; }
     | '-' expr %prec UMINUS { $$ = -$2; }
     | '(' expr ')' { $$ = $2; }
     | '[' { printf("open at %d\n", depth++); } expr ']' { depth--; $$ = $3 * 10; }
     ;
%%
int yyparse(void);
static int vars[26];
static int depth;

int yylex(void)
{
    int c;
    do
        c = getchar();
    while (c == ' ' || c == '\t');
    if (c == EOF)
        return negative_end ? -5 : 0;
    if (c >= '0' && c <= '9') {
        int value = 0;
        while (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            c = getchar();
        }
        ungetc(c, stdin);
        yylval.num = value;
        return NUM;
    }
    if (c >= 'a' && c <= 'z') {
        yylval.name = (char)c;
        return VAR;
    }
    if (c == '\n')
        return NL;
    return c;
}

void yyerror(const char *s)
{
    printf("%s\n", s);
}

int main(int argc, char **argv)
{
    int result;
    if (argc > 1) {
        use_errok = strchr(argv[1], 'e') != NULL;
        use_clearin = strchr(argv[1], 'c') != NULL;
        negative_end = strchr(argv[1], 'n') != NULL;
    }
    result = yyparse();
    printf("result %d\n", result);
    return result;
}

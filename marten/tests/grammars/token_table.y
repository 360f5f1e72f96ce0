%{
/* The scanner finds the keywords by their aliases in yytname, and the
   error message names the token that came by yytname[YYTRANSLATE(t)]. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>
int yylex(void);
void yyerror(const char *s);
static int last_token;
%}
%token-table
%token LET "let" IN "in" NUM "number"
%token END 0 "end of file"
%%
input : expr { printf("= %d\n", $1); } ;
expr : sum | "let" sum "in" expr { $$ = $2 * $4; } ;
sum : "number" | sum '+' "number" { $$ = $1 + $3; } ;
%%
/* The token code of the alias "word", -1 when no token has it. */
static int keyword(const char *word)
{
    size_t n = strlen(word);
    int i;
    for (i = 0; i < YYNTOKENS; ++i)
        if (yytname[i] != 0 && yytname[i][0] == '"' && strncmp(yytname[i] + 1, word, n) == 0 &&
            yytname[i][n + 1] == '"' && yytname[i][n + 2] == 0)
            return yytoknum[i];
    return -1;
}

static int next_token(void)
{
    char word[32];
    size_t n = 0;
    int c = getchar();
    while (c == ' ')
        c = getchar();
    if (c == EOF || c == '\n')
        return 0;
    if (isdigit(c)) {
        yylval = 0;
        for (; isdigit(c); c = getchar())
            yylval = yylval * 10 + (c - '0');
        ungetc(c, stdin);
        return NUM;
    }
    if (!isalpha(c))
        return c;
    for (; isalpha(c) && n + 1 < sizeof word; c = getchar())
        word[n++] = (char)c;
    ungetc(c, stdin);
    word[n] = 0;
    return keyword(word) >= 0 ? keyword(word) : 999; /* 999: no token of the grammar */
}

int yylex(void)
{
    return last_token = next_token();
}

void yyerror(const char *s)
{
    printf("%s at %s\n", s, yytname[YYTRANSLATE(last_token)]);
}

int main(void)
{
    int i;
    for (i = 0; yytname[i] != 0; ++i)
        printf("%s%s", i == 0 ? "" : " ", yytname[i]);
    printf("\n%d tokens\n", YYNTOKENS);
    return yyparse();
}

/* A hand-written scanner for the sample block language (the words begin
   and end, ":=", "+", ";", ".", numbers and names; any other character is
   OTHER), with the main program and yyerror of the sample checker. */
#include <ctype.h>
#include <stdio.h>

int yyparse(void);

enum { IDENT = 257, NUMBER, ASSIGN, SEMICOLON, PERIOD, BEGINSYM, ENDSYM, OTHER, PLUS };

int yylex(void)
{
    char word[64];
    int c, n = 0;
    do
        c = getchar();
    while (c == ' ' || c == '\t' || c == '\n');
    if (c == EOF)
        return 0;
    if (isdigit(c)) {
        while (isdigit(c))
            c = getchar();
        ungetc(c, stdin);
        return NUMBER;
    }
    if (isalpha(c) || c == '_') {
        while ((isalnum(c) || c == '_') && n < 63) {
            word[n++] = (char)c;
            c = getchar();
        }
        word[n] = '\0';
        ungetc(c, stdin);
        if (word[0] == 'b' && word[1] == 'e' && word[2] == 'g' && word[3] == 'i' &&
            word[4] == 'n' && word[5] == '\0')
            return BEGINSYM;
        if (word[0] == 'e' && word[1] == 'n' && word[2] == 'd' && word[3] == '\0')
            return ENDSYM;
        return IDENT;
    }
    if (c == ':') {
        if ((c = getchar()) == '=')
            return ASSIGN;
        ungetc(c, stdin);
        return OTHER;
    }
    switch (c) {
    case '+': return PLUS;
    case ';': return SEMICOLON;
    case '.': return PERIOD;
    default: return OTHER;
    }
}

void yyerror(const char *s)
{
    fprintf(stderr, "%s\n", s);
}

int main(void)
{
    return yyparse();
}

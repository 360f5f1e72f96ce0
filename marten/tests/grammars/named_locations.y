%{
/* Named references and locations as the reader translates them: $name,
   $[name], @name, @[name], @n, @$ in actions and in %initial-action, a
   destructor named by a token's alias and one for every other typed
   symbol, the end token named END.  The input is the first argument: a
   comma-separated list of numbers, words and parenthesized lists; each
   item's value is printed with its columns (the line starts at 10, as
   the initial action sets it). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int yylex(void);
void yyerror(const char *s);
static const char *input;
static int position, freed_words, freed_others;
%}
%locations
%define parse.error verbose
%initial-action { @$.first_line = @$.last_line = 10; @$.first_column = @$.last_column = 0; }
%union { int n; char *s; }
%token END 0 "end of file"
%token <n> NUM "number"
%token <s> WORD "word"
%type <n> item list
%destructor { free($$); ++freed_words; } "word"
%destructor { ++freed_others; } <*>
%%
top : list[all] { printf("list %d at %d.%d-%d.%d\n", $all, @all.first_line, @all.first_column, @all.last_line, @all.last_column); }
list : item
     | list[head] ',' item[tail] { $$ = $head + $[tail]; printf("item %d at %d-%d\n", $tail, @tail.first_column, @[tail].last_column); }
item : "number"
     | "word"[w] { $$ = (int)strlen($w); free($w); }
     | '(' list[inner] ')' { $$ = 100 * $inner; printf("paren at %d-%d\n", @1.first_column, @3.last_column); }
%%
int yylex(void)
{
    int c;
    while (input[position] == ' ')
        ++position;
    yylloc.first_line = yylloc.last_line;
    yylloc.first_column = position;
    c = input[position];
    if (c == 0)
        return END;
    if (c >= '0' && c <= '9') {
        yylval.n = 0;
        while (input[position] >= '0' && input[position] <= '9')
            yylval.n = yylval.n * 10 + (input[position++] - '0');
        yylloc.last_column = position;
        return NUM;
    }
    if (c >= 'a' && c <= 'z') {
        int start = position;
        while (input[position] >= 'a' && input[position] <= 'z')
            ++position;
        yylval.s = (char *)malloc((size_t)(position - start + 1));
        memcpy(yylval.s, input + start, (size_t)(position - start));
        yylval.s[position - start] = 0;
        yylloc.last_column = position;
        return WORD;
    }
    yylloc.last_column = ++position;
    return c;
}

void yyerror(const char *s)
{
    printf("%d.%d: %s\n", yylloc.first_line, yylloc.first_column, s);
}

int main(int argc, char **argv)
{
    int result;
    input = argc > 1 ? argv[1] : "";
    result = yyparse();
    printf("result %d freed %d words %d others\n", result, freed_words, freed_others);
    return 0;
}

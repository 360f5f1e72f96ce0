/* sum: sums and prints over several source files, the way small tools have
 * long been written with a parser generator and a scanner generator.
 *
 *     kitsum [file...]
 *
 * Each statement is "name = expression ;" or "print expression ;", with
 * + - * and parentheses over integers and names.  The files are read one
 * after the other as one input (the scanner's yywrap opens the next); no
 * file means standard input.  A syntax error names the file, line and
 * column of the token it met and its text, read through "extern char
 * *yytext".  The exit status is the number of syntax errors (0 when all is
 * well).
 */
%{
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern char *yytext;
extern FILE *yyin;
int yylex(void);
void yyerror(char *s);

/* Kept by the scanner: where the last token began. */
extern int sum_line, sum_column;
extern const char *sum_file;
extern char **sum_next_files;

static long values[64];
static char *names[64];
static int name_count;
static int errors;
int sum_name(const char *text);
%}
%token NAME NUMBER PRINT
%left '+' '-'
%left '*'
%%
program : /* empty */
        | program statement
        ;
statement
        : NAME '=' expr ';'     { values[$1] = $3; }
        | PRINT expr ';'        { printf("%ld\n", (long) $2); }
        | error ';'             { yyerrok; }
        ;
expr    : expr '+' expr         { $$ = $1 + $3; }
        | expr '-' expr         { $$ = $1 - $3; }
        | expr '*' expr         { $$ = $1 * $3; }
        | '(' expr ')'          { $$ = $2; }
        | NUMBER
        | NAME                  { $$ = values[$1]; }
        ;
%%
/* The number of a name, entered on first sight. */
int sum_name(const char *text)
{
    int i;
    for (i = 0; i < name_count; ++i)
        if (strcmp(names[i], text) == 0)
            return i;
    if (name_count == 64) {
        fprintf(stderr, "too many names\n");
        exit(99);
    }
    names[name_count] = (char *) malloc(strlen(text) + 1);
    strcpy(names[name_count], text);
    return name_count++;
}

void yyerror(char *s)
{
    fprintf(stderr, "%s:%d:%d: %s at \"%s\"\n", sum_file, sum_line, sum_column, s, yytext);
    ++errors;
}

int main(int argc, char **argv)
{
    int i;
    if (argc < 2) {
        /* no file: standard input, which the scanner takes by itself */
        sum_file = "-";
        sum_next_files = argv + 1;
    } else {
        sum_file = argv[1];
        sum_next_files = argv + 2;
        yyin = fopen(sum_file, "r");
        if (yyin == NULL) {
            perror(sum_file);
            return 2;
        }
    }
    yyparse();
    for (i = 0; i < name_count; ++i)
        free(names[i]);
    return errors;
}

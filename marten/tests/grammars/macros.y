%{
/* A list of numbers whose parser has every optional part of the driver:
   the detailed syntax-error message, the macros of the actions and the
   debug switch.  "z" is a number the action refuses (YYERROR), "q" ends
   the list at once (YYACCEPT). */
#include <stdio.h>
#define YYERROR_VERBOSE 1
extern int yydebug;
%}
%token NUM
%%
list : item | list ',' item ;
item : NUM { if ($1 == 0) YYERROR; printf("%d\n", $1); }
     | 'q' { YYACCEPT; }
     | error { printf("error%s\n", YYRECOVERING() ? ", recovering" : ""); }
     ;
%%
int yylex(void) {
    int c = getchar();
    if (c == 'n' || c == 'z') {
        yylval = c == 'n';
        return NUM;
    }
    return c == EOF || c == '\n' ? 0 : c;
}
void yyerror(const char *s) { printf("%s\n", s); }
int main(void) {
    int status;
    yydebug = 0;
    status = yyparse();
    printf("%d\n", status);
    return 0;
}

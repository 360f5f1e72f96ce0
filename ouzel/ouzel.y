/* ouzel: a syntax checker for a tiny block language.
 *
 * Every rule prints its reduction label: the number of its left-hand side
 * in order of first definition, followed by the alternative's position
 * when that symbol has more than one.  The scanner (ouzel2.l) never
 * returns SIGN_OP, the MUL_OPs or the brackets; they show how a grammar
 * may describe more than its scanner delivers.
 */
%token IDENT NUMBER ASSIGN SEMICOLON PERIOD BEGINSYM ENDSYM OTHER PLUS
%token SIGN_OP MUL_OP1 MUL_OP2 MUL_OP3 LGROUP RGROUP LINDEX RINDEX
%{
#include <stdio.h>
int yylex(void);
void yyerror(const char *s);
%}
%start program
%%
program         : block PERIOD                          { puts("1"); }
                ;
block           : BEGINSYM statement_list ENDSYM        { puts("2"); }
                ;
statement_list  : statement                             { puts("3-1"); }
                | statement_list SEMICOLON statement    { puts("3-2"); }
                ;
statement       : /* empty */                           { puts("4-1"); }
                | assignment                            { puts("4-2"); }
                ;
assignment      : variable ASSIGN expression            { puts("5"); }
                ;
variable        : designator                            { puts("6"); }
                ;
expression      : expression PLUS term                  { puts("7-1"); }
                | expression SIGN_OP term               { puts("7-2"); }
                | term                                  { puts("7-3"); }
                ;
term            : term MUL_OP1 factor                   { puts("8-1"); }
                | term MUL_OP2 factor                   { puts("8-2"); }
                | term MUL_OP3 factor                   { puts("8-3"); }
                | factor                                { puts("8-4"); }
                ;
factor          : SIGN_OP factor                        { puts("9-1"); }
                | designator                            { puts("9-2"); }
                | NUMBER                                { puts("9-3"); }
                | LGROUP expression RGROUP              { puts("9-4"); }
                ;
designator      : IDENT                                 { puts("10-1"); }
                | IDENT LINDEX expression RINDEX        { puts("10-2"); }
                ;
%%
int yyparse(void);

int main(void)
{
    return yyparse();
}

void yyerror(const char *s)
{
    fprintf(stderr, "%s\n", s);
}

/* The fuzzed language: statements of a small imperative language, enough
 * to drive every part of the parser driver: %union values, precedence and
 * associativity, an embedded action with $<type>, empty rules, and error
 * recovery with yyerrok and yyclearin.  Actions compute only on the value
 * stack; nothing is allocated, so inputs cannot leak into each other. */
%{
#include "pair_glue.h"
%}
%union {
    unsigned long num;
    int count;
}
%token <num> NUMBER STRING
%token NAME IF ELSE WHILE PRINT DIRECTIVE
%type <num> expr stmts stmt
%right '='
%left OR
%left AND
%nonassoc '<' '>' EQ
%left '+' '-'
%left '*' '/' '%'
%right UMINUS '!'
%%
program : stmts                         { pair_result = $1; }
        ;
stmts   : /* empty */                   { $$ = 0; }
        | stmts stmt                    { $$ = $1 + $2; }
        ;
stmt    : expr ';'                      { $$ = $1; }
        | PRINT                         { $<count>$ = 1; }
          expr ';'                      { $$ = $3 + $<count>2; }
        | IF '(' expr ')' stmt          { $$ = $3 ? $5 : 0; }
        | IF '(' expr ')' stmt ELSE stmt { $$ = $3 ? $5 : $7; }
        | WHILE '(' expr ')' stmt       { $$ = $5; }
        | '{' stmts '}'                 { $$ = $2; }
        | DIRECTIVE                     { $$ = 0; }
        | ';'                           { $$ = 0; }
        | error ';'                     { yyerrok; $$ = 0; }
        | error '}'                     { yyerrok; yyclearin; $$ = 0; }
        ;
expr    : expr '+' expr                 { $$ = $1 + $3; }
        | expr '-' expr                 { $$ = $1 - $3; }
        | expr '*' expr                 { $$ = $1 * $3; }
        | expr '/' expr                 { $$ = $3 ? $1 / $3 : 0; }
        | expr '%' expr                 { $$ = $3 ? $1 % $3 : 0; }
        | expr '<' expr                 { $$ = $1 < $3; }
        | expr '>' expr                 { $$ = $1 > $3; }
        | expr EQ expr                  { $$ = $1 == $3; }
        | expr AND expr                 { $$ = $1 && $3; }
        | expr OR expr                  { $$ = $1 || $3; }
        | NAME '=' expr                 { $$ = $3; }
        | '-' expr %prec UMINUS         { $$ = -$2; }
        | '!' expr                      { $$ = !$2; }
        | '(' expr ')'                  { $$ = $2; }
        | NUMBER
        | STRING
        | NAME                          { $$ = 1; }
        ;
%%
void yyerror(const char *s)
{
    pair_errors += s[0] != '\0';
}

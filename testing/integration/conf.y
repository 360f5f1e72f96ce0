/* conf: a reader of configuration files built with the kit.
 *
 *     ; comment line          # comment to the end of any line
 *     [section]
 *     key = "text with \"escapes\"\n"
 *     port = 8080             ratio = 0.75          debug = true
 *     ports = 8000..8099      hosts = ["a", "b", [1, 2],]
 *
 * Every setting is printed as section.key = value with its value in one
 * standard form (strings escaped again, lists with ", ").  Errors are
 * reported with their line number and the rest of the line is skipped;
 * the exit status is 0 for a clean file and 1 after reported errors.
 */
%{
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "conf_values.h"
int yylex(void);
void yyerror(const char *s);
%}
%union {
    long num;
    double real;
    char *str;
    struct value *val;
}
%token <str> SECTION KEY STRING WORD
%token <num> INTEGER BOOLEAN
%token <real> REAL
%token NL RANGE BAD
%type <val> value list items
%%
file    : /* empty */
        | file line
        ;
line    : NL
        | SECTION NL                    { conf_section($1); }
        | KEY '=' value NL              { conf_setting($1, $3); }
        | error NL                      { yyerrok; }
        ;
value   : STRING                        { $$ = value_new(V_STRING); $$->text = $1; }
        | INTEGER                       { $$ = value_new(V_INTEGER); $$->num = $1; }
        | REAL                          { $$ = value_new(V_REAL); $$->real = $1; }
        | BOOLEAN                       { $$ = value_new(V_BOOLEAN); $$->num = $1; }
        | INTEGER RANGE INTEGER         { $$ = value_new(V_RANGE);
                                          $$->num = $1; $$->num2 = $3; }
        | list
        ;
list    : '[' ']'                       { $$ = value_new(V_LIST); }
        | '[' items ']'                 { $$ = $2; }
        | '[' items ',' ']'             { $$ = $2; }
        ;
items   : value                         { $$ = value_new(V_LIST); value_append($$, $1); }
        | items ',' value               { $$ = $1; value_append($$, $3); }
        ;
%%
void yyerror(const char *s)
{
    conf_error("%s", s);
}

int yyparse(void);

int main(void)
{
    if (yyparse() != 0)
        return 2;
    return conf_errors ? 1 : 0;
}

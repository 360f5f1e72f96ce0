/* The fuzzed pure parser: today's dialect of a reentrant parser with
 * locations, one %param shared by the parser and its scanner, token
 * aliases, named references, %code blocks, %initial-action, a %destructor
 * that frees the values error recovery drops, and verbose error messages.
 * Every list value is allocated; LeakSanitizer finds a value that neither
 * an action nor the destructor freed. */
%define api.pure full
%locations
%define parse.error verbose
%param {struct pure_state *state}
%code requires {
#include "pure_glue.h"
}
%code provides {
/* The parse's token source, which passes each token on from a scanner. */
int pure_next_token(YYSTYPE *value, YYLTYPE *where, struct pure_state *state);
}
%code {
#include <stdlib.h>
#define yylex pure_next_token
void yyerror(YYLTYPE *where, struct pure_state *state, const char *message);
static struct pure_list *cons(unsigned long head, struct pure_list *tail);
static void drop(struct pure_list *list);
}
%union {
    unsigned long num;
    struct pure_list *list;
}
%token <num> NUMBER "number"
%token NAME "name" LET "let" IN "in"
%token ARROW "->"
%type <num> expr item
%type <list> items list
%destructor { drop($$); } <list>
%initial-action { @$.first_line = @$.last_line = 1; state->depth = 0; }
%right "->"
%left '+' '-'
%left '*'
%precedence NEG
%%
program : %empty
        | program statement
        ;
statement : expr[value] ';'              { state->result += $value; state->last_line = @value.last_line; }
          | '[' items[elements] ']' ';'  { state->result += pure_sum($elements); drop($elements); }
          | LET NAME '=' expr IN expr ';' { state->result += $4 + $6; }
          | error ';'                    { yyerrok; state->errors_line = @1.first_line; }
          ;
items : %empty                           { $$ = NULL; }
      | list                             { $$ = $1; }
      ;
list : item                              { $$ = cons($1, NULL); }
     | list[tail] ',' item[head]         { $$ = cons($head, $tail); }
     ;
item : expr                              { $$ = $1; }
     ;
expr : NUMBER                            { $$ = $1; }
     | NAME                              { $$ = (unsigned long)@1.first_column; }
     | expr '+' expr                     { $$ = $1 + $3; }
     | expr '-' expr                     { $$ = $1 - $3; }
     | expr '*' expr                     { $$ = $1 * $3; }
     | expr "->" expr                    { $$ = $3; }
     | '-' expr %prec NEG                { $$ = -$2; }
     | '(' { ++state->depth; } expr[inner] ')' { --state->depth; $$ = $inner; }
     ;
%%
static struct pure_list *cons(unsigned long head, struct pure_list *tail)
{
    struct pure_list *list = malloc(sizeof *list);
    if (list == NULL)
        abort();
    list->head = head;
    list->tail = tail;
    return list;
}

static void drop(struct pure_list *list)
{
    while (list != NULL) {
        struct pure_list *next = list->tail;
        free(list);
        list = next;
    }
}

unsigned long pure_sum(const struct pure_list *list)
{
    unsigned long sum = 0;
    for (; list != NULL; list = list->tail)
        sum += list->head;
    return sum;
}

void yyerror(YYLTYPE *where, struct pure_state *state, const char *message)
{
    (void)message;
    state->errors_line = where->first_line;
    ++state->errors;
}

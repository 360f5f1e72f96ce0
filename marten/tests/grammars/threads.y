%define api.pure full
%locations
%define parse.error verbose
%code requires {
struct job {
    const char *text; /* the input, parsed again and again */
    int at, line;
    long sum, errors, freed, rounds;
};
}
%param {struct job *job}
%code {
#include <stdio.h>
#include <stdlib.h>
#include <pthread.h>
int yylex(YYSTYPE *value, YYLTYPE *location, struct job *job);
void yyerror(YYLTYPE *location, struct job *job, const char *message);
}
%union { int number; long *total; }
%token <number> NUM "number"
%type <total> sum
%destructor { free($$); ++job->freed; } <total>
%%
lines : %empty | lines line ;
line : sum '\n' { job->sum += *$1; free($1); }
     | error '\n' { yyerrok; }
     ;
sum : NUM { $$ = (long *)malloc(sizeof *$$); *$$ = $1; }
    | sum '+' NUM { $$ = $1; *$$ += $3; }
    ;
%%
int yylex(YYSTYPE *value, YYLTYPE *location, struct job *job)
{
    char c = job->text[job->at];
    location->first_line = location->last_line = job->line;
    location->first_column = location->last_column = job->at;
    if (c == 0)
        return 0;
    ++job->at;
    if (c == '\n')
        ++job->line;
    if (c >= '0' && c <= '9') {
        value->number = c - '0';
        return NUM;
    }
    return c;
}
void yyerror(YYLTYPE *location, struct job *job, const char *message)
{
    (void)location, (void)message;
    ++job->errors;
}
static void *parse(void *argument)
{
    struct job *job = (struct job *)argument;
    long round;
    for (round = 0; round < job->rounds; ++round) {
        job->at = 0, job->line = 1;
        if (yyparse(job) != 0)
            return argument;
    }
    return NULL;
}
int main(void)
{
    struct job jobs[2] = {{"1+2+3\n4+\n5\n", 0, 1, 0, 0, 0, 2000},
                          {"9\n8+8 8\n+\n7+1\n", 0, 1, 0, 0, 0, 3000}};
    pthread_t threads[2];
    int i;
    for (i = 0; i < 2; ++i)
        if (pthread_create(&threads[i], NULL, parse, &jobs[i]) != 0)
            return 2;
    for (i = 0; i < 2; ++i)
        pthread_join(threads[i], NULL);
    for (i = 0; i < 2; ++i)
        printf("sum %ld errors %ld freed %ld\n", jobs[i].sum, jobs[i].errors, jobs[i].freed);
    return 0;
}

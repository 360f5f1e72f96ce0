/* What the fuzzed parser and scanner share with the fuzz target. */
#ifndef PAIR_GLUE_H
#define PAIR_GLUE_H
#include <stdio.h>
extern unsigned long pair_result;
extern int pair_errors;
int yylex(void);
void yyerror(const char *s);
int yyparse(void);
/* Drains the scanner to the end of its input and returns it to the
 * initial start condition; the next yylex starts afresh on yyin.  It sets
 * the scanner's first-call flag, so it lives in the descriptions' code. */
void pair_scanner_reset(void);
#endif

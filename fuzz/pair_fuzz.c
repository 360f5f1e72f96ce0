/* Fuzz target: the input bytes through a generated scanner into a
 * generated parser (pair.y with pair.l, or with pair_reject.l), read from
 * memory as the scanner's yyin. */
#define _POSIX_C_SOURCE 200809L
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include "pair_glue.h"

extern FILE *yyin;
unsigned long pair_result;
int pair_errors;

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *in;
    if (size == 0)
        return 0;
    in = fmemopen((void *) data, size, "r");
    if (in == NULL)
        return 0;
    yyin = in;
    pair_errors = 0;
    (void) yyparse();
    pair_scanner_reset();
    fclose(in);
    return 0;
}

/* Shared by every scanner of the benchmark: open the input, print counts.
 * Every scanner prints the same lines, so outputs can be compared with cmp. */
#ifndef SCAN_COMMON_H
#define SCAN_COMMON_H
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "tokkinds.h"

static FILE *open_input(int argc, char **argv)
{
    FILE *f;
    if (argc < 2 || strcmp(argv[1], "-") == 0)
        return stdin;
    f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        exit(2);
    }
    return f;
}

static void print_counts(const long *cnt)
{
    long total = 0;
    int k;
    for (k = 1; k < NKINDS; k++) {
        printf("%-12s %ld\n", kind_names[k], cnt[k]);
        total += cnt[k];
    }
    printf("%-12s %ld\n", "TOTAL", total);
}
#endif

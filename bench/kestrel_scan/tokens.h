/* Token kinds counted by both scanners of the scanning bench. */
#ifndef BENCH_TOKENS_H
#define BENCH_TOKENS_H

enum {
    TK_KEYWORD = 1,
    TK_IDENT,
    TK_DECIMAL,
    TK_HEX,
    TK_STRING,
    TK_BLOCK_COMMENT,
    TK_LINE_COMMENT,
    TK_OPERATOR, /* two or three characters */
    TK_PUNCT,    /* one character */
    TK_KINDS
};

#endif

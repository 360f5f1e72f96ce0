/* hand_scan: a hand-written scanner for the token set of c_tokens.l, the
   yardstick of the scanning bench.  It reads the whole input into memory
   and walks it with a pointer: one switch on the first character of a
   token, tight loops over the rest, keywords found by length and a
   comparison with the few keywords of that length.  It prints the same
   counts as the generated scanner. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "tokens.h"

static const char *const keywords[] = {
    "auto",   "break",  "case",    "char",   "const",    "continue", "default",  "do",
    "double", "else",   "enum",    "extern", "float",    "for",      "goto",     "if",
    "int",    "long",   "register", "return", "short",   "signed",   "sizeof",   "static",
    "struct", "switch", "typedef", "union",  "unsigned", "void",     "volatile", "while"};

static unsigned char is_ident[256], is_digit[256], is_hex[256];

/* Keywords in an open-addressed table hashed on length and two letters. */
#define KW_SLOTS 128
static const char *kw_table[KW_SLOTS];
static unsigned char kw_length[KW_SLOTS];

static unsigned kw_hash(const unsigned char *p, size_t n)
{
    return ((unsigned) p[0] * 7u + (unsigned) p[n - 1] * 3u + (unsigned) n) & (KW_SLOTS - 1);
}

static void kw_init(void)
{
    size_t i;
    for ( i = 0; i < sizeof keywords / sizeof keywords[0]; ++i )
    {
        size_t n = strlen(keywords[i]);
        unsigned h = kw_hash((const unsigned char *) keywords[i], n);
        while ( kw_table[h] )
            h = (h + 1) & (KW_SLOTS - 1);
        kw_table[h] = keywords[i];
        kw_length[h] = (unsigned char) n;
    }
}

static int is_keyword(const unsigned char *p, size_t n)
{
    unsigned h;
    if ( n < 2 || n > 8 )
        return 0;
    for ( h = kw_hash(p, n); kw_table[h]; h = (h + 1) & (KW_SLOTS - 1) )
        if ( kw_length[h] == n && memcmp(kw_table[h], p, n) == 0 )
            return 1;
    return 0;
}

/* The whole of standard input, NUL-terminated; sized from the file when
   standard input is one, grown by doubling otherwise. */
static unsigned char *read_all(size_t *length)
{
    struct stat st;
    size_t size = 1 << 20, used = 0, got;
    unsigned char *buf;
    if ( fstat(0, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 )
        size = (size_t) st.st_size + 1;
    buf = (unsigned char *) malloc(size + 1);
    while ( buf && (got = fread(buf + used, 1, size - used, stdin)) > 0 )
    {
        used += got;
        if ( used == size )
            buf = (unsigned char *) realloc(buf, (size *= 2) + 1);
    }
    if ( !buf )
        exit(2);
    memset(buf + used, 0, 1);
    *length = used;
    return buf;
}

/* Length of the operator of two or three characters at p, else 0. */
static int operator_length(const unsigned char *p)
{
    switch ( p[0] )
    {
    case '-':
        return p[1] == '>' || p[1] == '-' || p[1] == '=' ? 2 : 0;
    case '+':
        return p[1] == '+' || p[1] == '=' ? 2 : 0;
    case '<':
    case '>':
        if ( p[1] == p[0] )
            return p[2] == '=' ? 3 : 2;
        return p[1] == '=' ? 2 : 0;
    case '&':
    case '|':
        return p[1] == p[0] || p[1] == '=' ? 2 : 0;
    case '=':
    case '!':
    case '*':
    case '/':
    case '%':
    case '^':
        return p[1] == '=' ? 2 : 0;
    case '.':
        return p[1] == '.' && p[2] == '.' ? 3 : 0;
    }
    return 0;
}

int main(void)
{
    long counts[TK_KINDS] = {0};
    size_t length;
    unsigned char *text = read_all(&length);
    const unsigned char *p = text, *end = text + length, *start;
    int c, kind, n;

    kw_init();
    for ( c = 0; c < 256; ++c )
    {
        is_digit[c] = c >= '0' && c <= '9';
        is_ident[c] = is_digit[c] || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        is_hex[c] = is_digit[c] || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    while ( p < end )
    {
        start = p;
        c = *p;
        if ( c == ' ' || c == '\t' || c == '\n' )
        {
            while ( *p == ' ' || *p == '\t' || *p == '\n' )
                ++p;
            continue;
        }
        if ( is_ident[c] && !is_digit[c] )
        {
            while ( is_ident[*p] )
                ++p;
            kind = is_keyword(start, (size_t) (p - start)) ? TK_KEYWORD : TK_IDENT;
        }
        else if ( c == '0' && (p[1] == 'x' || p[1] == 'X') && is_hex[p[2]] )
        {
            p += 2;
            while ( is_hex[*p] )
                ++p;
            kind = TK_HEX;
        }
        else if ( is_digit[c] )
        {
            while ( is_digit[*p] )
                ++p;
            kind = TK_DECIMAL;
        }
        else if ( c == '"' )
        {
            for ( ++p; *p != '"'; ++p )
                if ( *p == '\\' )
                    ++p;
            ++p;
            kind = TK_STRING;
        }
        else if ( c == '/' && p[1] == '*' )
        {
            for ( p += 2; !(p[0] == '*' && p[1] == '/'); ++p )
                ;
            p += 2;
            kind = TK_BLOCK_COMMENT;
        }
        else if ( c == '/' && p[1] == '/' )
        {
            while ( p < end && *p != '\n' )
                ++p;
            kind = TK_LINE_COMMENT;
        }
        else if ( (n = operator_length(p)) != 0 )
        {
            p += n;
            kind = TK_OPERATOR;
        }
        else
        {
            ++p;
            kind = TK_PUNCT;
        }
        ++counts[kind];
    }
    for ( kind = 1; kind < TK_KINDS; ++kind )
        printf("%ld\n", counts[kind]);
    free(text);
    return 0;
}

/* gen_input: writes a deterministic C-like text of about the given number
   of megabytes (default 64) for the scanning bench: keywords, identifiers,
   decimal and hex numbers, strings with escapes, both comment forms and
   operators, in lines of statement-like token runs.  A second argument
   picks the mix of token kinds: "mixed" (the default), "keywords" or
   "names" (identifiers and numbers).  The same arguments always give the
   same bytes (a fixed linear congruential generator). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long seed = 12345;

static unsigned next(unsigned n)
{
    seed = (seed * 1103515245ul + 12345ul) & 0x7ffffffful;
    return (unsigned) ((seed >> 8) % n);
}

static const char *const keywords[] = {
    "auto",   "break",  "case",    "char",   "const",    "continue", "default",  "do",
    "double", "else",   "enum",    "extern", "float",    "for",      "goto",     "if",
    "int",    "long",   "register", "return", "short",   "signed",   "sizeof",   "static",
    "struct", "switch", "typedef", "union",  "unsigned", "void",     "volatile", "while"};
static const char *const operators[] = {
    "<<=", ">>=", "...", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||",
    "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "+", "-", "*", "/", "%", "<", ">", "=",
    "!", "&", "|", "^", "~", "?", ":", ";", ",", ".", "(", ")", "{", "}", "[", "]"};
static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
static const char alnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
static const char hexdigits[] = "0123456789abcdefABCDEF";
static const char plain[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ0123456789.,;:!?-+=";

static long written;

static void put(const char *s)
{
    while ( *s )
    {
        putchar(*s++);
        ++written;
    }
}

static void putc_counted(int c)
{
    putchar(c);
    ++written;
}

static void identifier(void)
{
    unsigned n = 1 + next(10), i;
    putc_counted(letters[next(sizeof letters - 1)]);
    for ( i = 1; i < n; ++i )
        putc_counted(alnum[next(sizeof alnum - 1)]);
}

static void number(void)
{
    unsigned n = 1 + next(6), i;
    if ( next(3) == 0 )
    {
        put(next(2) ? "0x" : "0X");
        for ( i = 0; i < n; ++i )
            putc_counted(hexdigits[next(sizeof hexdigits - 1)]);
        return;
    }
    for ( i = 0; i < n; ++i )
        putc_counted('0' + (int) next(10));
}

static void string(void)
{
    unsigned n = next(24), i;
    static const char escapes[] = "nt\\\"0'";
    putc_counted('"');
    for ( i = 0; i < n; ++i )
    {
        if ( next(8) == 0 )
        {
            putc_counted('\\');
            putc_counted(escapes[next(sizeof escapes - 1)]);
        }
        else
            putc_counted(plain[next(sizeof plain - 1)]);
    }
    putc_counted('"');
}

static void comment(void)
{
    unsigned n = 5 + next(60), i;
    if ( next(2) )
    {
        put("// ");
        for ( i = 0; i < n; ++i )
            putc_counted(plain[next(sizeof plain - 1)]);
        putc_counted('\n');
        return;
    }
    put("/* ");
    for ( i = 0; i < n; ++i )
    {
        unsigned r = next(40);
        putc_counted(r == 0 ? '*' : r == 1 ? '\n' : plain[next(sizeof plain - 1)]);
    }
    put(" **/");
}

/*
 * The share of each token kind, in percent, by input mix: the C-like mix,
 * a keyword-heavy text and an identifier/number-heavy text.  A row gives
 * the upper bounds for keywords, identifiers, numbers, strings and
 * comments; operators take the rest.
 */
static const unsigned mixes[][5] = {
    {22, 50, 62, 67, 70}, /* mixed */
    {70, 80, 85, 87, 88}, /* keywords */
    {2, 55, 90, 91, 92},  /* names: identifiers and numbers */
};
static const char *const mix_names[] = {"mixed", "keywords", "names"};
static const unsigned *mix = mixes[0];

/* One token; a separator follows where two tokens could run together. */
static void token(void)
{
    unsigned r = next(100);
    if ( r < mix[0] )
        put(keywords[next(sizeof keywords / sizeof keywords[0])]);
    else if ( r < mix[1] )
        identifier();
    else if ( r < mix[2] )
        number();
    else if ( r < mix[3] )
        string();
    else if ( r < mix[4] )
        comment();
    else
        put(operators[next(sizeof operators / sizeof operators[0])]);
    putc_counted(next(9) == 0 ? '\n' : next(6) == 0 ? '\t' : ' ');
}

int main(int argc, char **argv)
{
    long target = (argc > 1 ? atol(argv[1]) : 64) * 1024L * 1024L;
    unsigned m;
    for ( m = 0; argc > 2 && m < sizeof mix_names / sizeof mix_names[0]; ++m )
        if ( strcmp(argv[2], mix_names[m]) == 0 )
            mix = mixes[m];
    while ( written < target )
        token();
    return fflush(stdout) != 0;
}

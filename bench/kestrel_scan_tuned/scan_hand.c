/* Hand-written scanner for the benchmark token set (see token_patterns.py for the
 * patterns): the shape an expert
 * writes by hand.  A switch
 * on the first character, tight loops over character-class tables, a NUL
 * sentinel after the buffered data, and longest match with the same
 * results as the generated scanners, including the cases that need
 * backing up ("0x" without hex digits, "..", unterminated strings and
 * comments).
 *
 * Buffering: the input is read in chunks into a 256 KiB buffer.  Before
 * each token at least 4 bytes are buffered (or the input has ended), which
 * covers every operator.  A long token whose scan reaches the end of the
 * buffered data is scanned again from its start after a refill.
 *
 * Build: cc -O2 -I. scan_hand.c -o scan_hand
 */
#include <string.h>
#include "scan_common.h"

#ifndef BUFSIZE
/* The #ifndef lets a build set another size. The size also bounds a token: one that starts at buf
   and fills all BUFSIZE bytes makes refill exit with status 2. */
#define BUFSIZE (256 * 1024)
#endif
#define PAD 8

/* The PAD bytes lie beyond what fread may fill, so the NULs after lim fit even when all BUFSIZE
   bytes hold data. */
static unsigned char buf[BUFSIZE + PAD];
static unsigned char *lim;          /* end of buffered data; NULs follow */
/* Set by refill once a read comes up short. While it is 0, reaching lim means only that the
   buffered data ran out, so no token may be accepted there. */
static int eof;
static FILE *in;
static long cnt[NKINDS];

/* Bit flags, so one table lookup answers for several classes: a digit carries C_ID, C_DIGIT and
   C_HEX (7), 'a' carries C_ID and C_HEX (5), and 'g' only C_ID. NUL belongs to no class, which is
   what stops the class loops at lim. */
enum { C_ID = 1, C_DIGIT = 2, C_HEX = 4, C_WS = 8 };
static unsigned char ctab[256];

static void init_tables(void)
{
    int c;
    for (c = 'a'; c <= 'z'; c++) ctab[c] |= C_ID;
    for (c = 'A'; c <= 'Z'; c++) ctab[c] |= C_ID;
    ctab['_'] |= C_ID;
    for (c = '0'; c <= '9'; c++) ctab[c] |= C_ID | C_DIGIT | C_HEX;
    for (c = 'a'; c <= 'f'; c++) ctab[c] |= C_HEX;
    for (c = 'A'; c <= 'F'; c++) ctab[c] |= C_HEX;
    ctab[' '] |= C_WS; ctab['\t'] |= C_WS; ctab['\r'] |= C_WS;
}

/* Move the bytes from keep on to the front and read more.  Returns the new
 * position of keep. */
static unsigned char *refill(unsigned char *keep)
{
    /* The unread bytes from keep to lim. Pointers into the buffer taken before the call are stale
       afterwards, so callers continue from the returned position. */
    size_t used = (size_t)(lim - keep), n;
    /* With keep already at the front and the buffer full, moving frees no room and fread would be
       asked for 0 bytes. Below this test BUFSIZE - used is therefore at least 1. */
    if (keep == buf && used >= BUFSIZE) {
        fprintf(stderr, "token longer than the buffer\n");
        exit(2);
    }
    /* The old and new places can overlap, hence memmove and not memcpy. */
    memmove(buf, keep, used);
    lim = buf + used;
    n = fread(lim, 1, BUFSIZE - used, in);
    lim += n;
    /* Input that exactly fills the free space leaves eof at 0; the next refill then reads 0 bytes
       and sets it. */
    eof = n < BUFSIZE - used;   /* a short fread means end of input or error */
    /* The sentinel must be written again after each read, since lim moves and bytes from earlier
       reads may still lie behind it. */
    memset(lim, 0, PAD);
    return buf;
}

/* The closing break is part of the macro: a failed comparison leaves the enclosing switch and ends
   at K_IDENT, so each path compares at most one keyword. The comparison is as long as the word,
   which equals n in each case that uses it. */
#define KW(s, k) if (memcmp(p, s, sizeof(s) - 1) == 0) return k; break;

/* Selects by length, then by first letter, and by a later letter where two words share both.
   Lengths without a case, such as 1, give K_IDENT. */
static int keyword(const unsigned char *p, size_t n)
{
    switch (n) {
    case 2:
        switch (p[0]) {
        case 'd': KW("do", K_KW_DO)
        case 'i': KW("if", K_KW_IF)
        }
        break;
    case 3:
        switch (p[0]) {
        case 'f': KW("for", K_KW_FOR)
        case 'i': KW("int", K_KW_INT)
        }
        break;
    case 4:
        switch (p[0]) {
        case 'a': KW("auto", K_KW_AUTO)
        case 'c':
            /* The second letter has to decide before KW runs, because its break would keep "char"
               from being tried after "case" failed. */
            if (p[1] == 'a') { KW("case", K_KW_CASE) }
            KW("char", K_KW_CHAR)
        case 'e':
            if (p[1] == 'l') { KW("else", K_KW_ELSE) }
            KW("enum", K_KW_ENUM)
        case 'g': KW("goto", K_KW_GOTO)
        case 'l': KW("long", K_KW_LONG)
        case 'v': KW("void", K_KW_VOID)
        }
        break;
    case 5:
        switch (p[0]) {
        case 'b': KW("break", K_KW_BREAK)
        case 'c': KW("const", K_KW_CONST)
        case 'f': KW("float", K_KW_FLOAT)
        case 's': KW("short", K_KW_SHORT)
        case 'u': KW("union", K_KW_UNION)
        case 'w': KW("while", K_KW_WHILE)
        }
        break;
    case 6:
        switch (p[0]) {
        case 'd': KW("double", K_KW_DOUBLE)
        case 'e': KW("extern", K_KW_EXTERN)
        case 'r': KW("return", K_KW_RETURN)
        case 's':
            switch (p[1]) {
            case 'i':
                if (p[2] == 'g') { KW("signed", K_KW_SIGNED) }
                KW("sizeof", K_KW_SIZEOF)
            case 't':
                /* "static" and "struct" agree in their first two letters; the fourth, 't' against
                   'u', separates them. */
                if (p[3] == 't') { KW("static", K_KW_STATIC) }
                KW("struct", K_KW_STRUCT)
            case 'w': KW("switch", K_KW_SWITCH)
            }
            break;
        }
        break;
    case 7:
        switch (p[0]) {
        case 'd': KW("default", K_KW_DEFAULT)
        case 't': KW("typedef", K_KW_TYPEDEF)
        }
        break;
    case 8:
        switch (p[0]) {
        case 'c': KW("continue", K_KW_CONTINUE)
        case 'r': KW("register", K_KW_REGISTER)
        case 'u': KW("unsigned", K_KW_UNSIGNED)
        case 'v': KW("volatile", K_KW_VOLATILE)
        }
        break;
    }
    return K_IDENT;
}

/* If the scan of the token starting at tok reached the end of the data,
 * refill and scan the token again. */
#define CHECK_END(q) \
    if ((q) >= lim && !eof) { p = refill(tok); continue; }

static void scan(void)
{
    /* Starting at lim leaves no bytes pending, so the first pass through the loop does the first
       read. */
    unsigned char *p = lim, *tok, *q;
    int k;

    for (;;) {
        /* After this either 4 bytes are available or eof is set, so p[1] and p[2] can be tested
           below without further checks. */
        if (lim - p < 4 && !eof)
            p = refill(p);
        /* Reached only with eof set, as a refill that adds nothing also sets it. Comparing
           positions, not looking for a NUL, lets NUL bytes in the input be counted as K_OTHER. */
        if (p >= lim)
            return;
        tok = p;
        switch (*p) {
        case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g':
        case 'h': case 'i': case 'j': case 'k': case 'l': case 'm': case 'n':
        case 'o': case 'p': case 'q': case 'r': case 's': case 't': case 'u':
        case 'v': case 'w': case 'x': case 'y': case 'z':
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
        case 'H': case 'I': case 'J': case 'K': case 'L': case 'M': case 'N':
        case 'O': case 'P': case 'Q': case 'R': case 'S': case 'T': case 'U':
        case 'V': case 'W': case 'X': case 'Y': case 'Z': case '_':
            q = p + 1;
            while (ctab[*q] & C_ID) q++;
            /* The check comes before the count in each case, so a token scanned twice is counted
               once. An identifier touching lim could go on in the next chunk: "whi" at the end of
               the data may turn out to be "while". */
            CHECK_END(q)
            k = (q - p <= 8 && *p >= 'a') ? keyword(p, (size_t)(q - p)) : K_IDENT;
            cnt[k]++;
            p = q;
            break;
        case '0':
            /* Setting bit 0x20 maps 'X' to 'x', so one comparison covers both. In "0xg" the third
               byte is no hex digit, and the code falls through to count "0" as a decimal, leaving
               "xg" as an identifier. */
            if ((p[1] | 0x20) == 'x' && (ctab[p[2]] & C_HEX)) {
                q = p + 3;
                while (ctab[*q] & C_HEX) q++;
                CHECK_END(q)
                cnt[K_HEXNUM]++;
                p = q;
                break;
            }
            /* fall through */
        case '1': case '2': case '3': case '4': case '5': case '6': case '7':
        case '8': case '9':
            q = p + 1;
            while (ctab[*q] & C_DIGIT) q++;
            CHECK_END(q)
            cnt[K_DECNUM]++;
            p = q;
            break;
        case ' ': case '\t': case '\r':
            q = p + 1;
            while (ctab[*q] & C_WS) q++;
            CHECK_END(q)
            cnt[K_WS]++;
            p = q;
            break;
        /* Newlines are not in C_WS, so each is counted singly and ends a run of blanks. */
        case '\n':
            cnt[K_NEWLINE]++;
            p++;
            break;
        case '"': {
            int ok;
            q = p + 1;
            for (;;) {
                unsigned char c = *q;
                if (c == '"') { q++; ok = 1; break; }
                /* A NUL inside the data is ordinary string content; only the position tells it
                   from the sentinel. */
                if (c == '\n' || q >= lim) { ok = 0; break; }
                if (c == '\\') {
                    /* A backslash as the last buffered byte has no partner yet. Moving q to lim
                       makes CHECK_END refill; at the end of input the string is unterminated. */
                    if (q + 1 >= lim) { q = lim; ok = 0; break; }
                    if (q[1] == '\n') { ok = 0; break; }
                    q += 2;
                    continue;
                }
                q++;
            }
            CHECK_END(q)
            if (ok) { cnt[K_STRING]++; p = q; }
            else { cnt[K_OTHER]++; p = tok + 1; }   /* unterminated: the quote alone */
            break;
        }
        case '/':
            if (p[1] == '*') {
                int closed = 0;
                q = p + 2;
                for (;;) {
                    q = memchr(q, '*', (size_t)(lim - q));
                    if (q == NULL) { q = lim; break; }
                    while (*q == '*') q++;
                    if (*q == '/' && q < lim) { q++; closed = 1; break; }
                }
                CHECK_END(q)
                if (closed) { cnt[K_BCOMMENT]++; p = q; }
                else { cnt[K_SLASH]++; p++; }     /* unterminated: a slash */
                break;
            }
            if (p[1] == '/') {
                /* The newline is left in place for its own case to count. Without one, the comment
                   runs to the end of input. */
                q = memchr(p + 2, '\n', (size_t)(lim - p - 2));
                if (q == NULL) q = lim;
                CHECK_END(q)
                cnt[K_LCOMMENT]++;
                p = q;
                break;
            }
            if (p[1] == '=') { cnt[K_DIV_ASSIGN]++; p += 2; } else { cnt[K_SLASH]++; p++; }
            break;
        case '.':
            /* Two dots without a third give K_DOT twice, since only one is consumed here. */
            if (p[1] == '.' && p[2] == '.') { cnt[K_ELLIPSIS]++; p += 3; }
            else { cnt[K_DOT]++; p++; }
            break;
        case '>':
            /* Longer operators are tested first: ">>=" must not be counted as ">>" and "=". */
            if (p[1] == '>') {
                if (p[2] == '=') { cnt[K_SHR_ASSIGN]++; p += 3; }
                else { cnt[K_SHR]++; p += 2; }
            } else if (p[1] == '=') { cnt[K_GE]++; p += 2; }
            else { cnt[K_GT]++; p++; }
            break;
        case '<':
            if (p[1] == '<') {
                if (p[2] == '=') { cnt[K_SHL_ASSIGN]++; p += 3; }
                else { cnt[K_SHL]++; p += 2; }
            } else if (p[1] == '=') { cnt[K_LE]++; p += 2; }
            else { cnt[K_LT]++; p++; }
            break;
        case '+':
            if (p[1] == '+') { cnt[K_INC]++; p += 2; }
            else if (p[1] == '=') { cnt[K_ADD_ASSIGN]++; p += 2; }
            else { cnt[K_PLUS]++; p++; }
            break;
        case '-':
            if (p[1] == '-') { cnt[K_DEC]++; p += 2; }
            else if (p[1] == '=') { cnt[K_SUB_ASSIGN]++; p += 2; }
            else if (p[1] == '>') { cnt[K_ARROW]++; p += 2; }
            else { cnt[K_MINUS]++; p++; }
            break;
        case '*':
            if (p[1] == '=') { cnt[K_MUL_ASSIGN]++; p += 2; } else { cnt[K_STAR]++; p++; }
            break;
        case '%':
            if (p[1] == '=') { cnt[K_MOD_ASSIGN]++; p += 2; } else { cnt[K_PERCENT]++; p++; }
            break;
        case '&':
            if (p[1] == '&') { cnt[K_ANDAND]++; p += 2; }
            else if (p[1] == '=') { cnt[K_AND_ASSIGN]++; p += 2; }
            else { cnt[K_AMP]++; p++; }
            break;
        case '|':
            if (p[1] == '|') { cnt[K_OROR]++; p += 2; }
            else if (p[1] == '=') { cnt[K_OR_ASSIGN]++; p += 2; }
            else { cnt[K_PIPE]++; p++; }
            break;
        case '^':
            if (p[1] == '=') { cnt[K_XOR_ASSIGN]++; p += 2; } else { cnt[K_CARET]++; p++; }
            break;
        case '=':
            if (p[1] == '=') { cnt[K_EQ]++; p += 2; } else { cnt[K_ASSIGN]++; p++; }
            break;
        case '!':
            if (p[1] == '=') { cnt[K_NE]++; p += 2; } else { cnt[K_NOT]++; p++; }
            break;
        case ';': cnt[K_SEMI]++; p++; break;
        case '{': cnt[K_LBRACE]++; p++; break;
        case '}': cnt[K_RBRACE]++; p++; break;
        case ',': cnt[K_COMMA]++; p++; break;
        case ':': cnt[K_COLON]++; p++; break;
        case '(': cnt[K_LPAREN]++; p++; break;
        case ')': cnt[K_RPAREN]++; p++; break;
        case '[': cnt[K_LBRACK]++; p++; break;
        case ']': cnt[K_RBRACK]++; p++; break;
        case '~': cnt[K_TILDE]++; p++; break;
        case '?': cnt[K_QUEST]++; p++; break;
        default: cnt[K_OTHER]++; p++; break;
        }
    }
}

int main(int argc, char **argv)
{
    in = open_input(argc, argv);
    init_tables();
    /* scan takes its start from lim, and refill measures the pending bytes from it, so it must
       point at buf before scan runs. */
    lim = buf;
    memset(buf, 0, PAD);
    eof = 0;
    scan();
    print_counts(cnt);
    return 0;
}

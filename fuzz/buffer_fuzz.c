/* Fuzz target: the buffer interface of a generated scanner driven by the
 * input bytes (buffers.l, or buffers_reentrant.l when compiled with
 * BUFFER_REENTRANT).  Each byte chooses a call: yy_scan_bytes,
 * yy_create_buffer on a stream of memory (fmemopen), yy_switch_to_buffer,
 * yypush_buffer_state, yypop_buffer_state, yy_delete_buffer,
 * yy_flush_buffer, yyrestart or yylex; the bytes after it give the call's
 * text or buffer.  A model keeps, for every buffer, the tokens it still
 * has to deliver, and the stack of buffers; each token yylex returns, and
 * its text, must be the model's next one for the current buffer.  A
 * mismatch aborts with the call that showed it.
 *
 * The model knows when a buffer's text has been read: a string buffer holds
 * all of it from the start, and the first yylex on a stream's buffer reads
 * all of it (every text here is shorter than one read), so that
 * yy_flush_buffer empties a string buffer and a stream's buffer that has
 * been scanned, and leaves a stream's buffer that has not as it is.  Calls whose effect is undefined are not
 * made: a buffer on the stack is not switched to, pushed or deleted but by
 * yypop_buffer_state, and yylex and yyrestart wait for a current buffer. */
#define _POSIX_C_SOURCE 200809L
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef BUFFER_REENTRANT
#include "buffers_reentrant_scan.h"
static yyscan_t scanner;
#define WITH_SCANNER , scanner
#define SCANNER_ONLY scanner
#define TOKEN_TEXT yyget_text(scanner)
#define TOKEN_LENGTH yyget_leng(scanner)
#else
#include "buffers_scan.h"
#define WITH_SCANNER
#define SCANNER_ONLY
#define TOKEN_TEXT yytext
#define TOKEN_LENGTH yyleng
#endif

enum { MAX_BUFFERS = 8, MAX_TEXT = 48, MAX_TOKENS = MAX_TEXT, MAX_TEXTS = 4 * MAX_BUFFERS };

struct token {
    int code;
    size_t start, length;
};

/* A buffer as the model sees it. */
struct model_buffer {
    YY_BUFFER_STATE state;
    char *text;             /* what it reads: its bytes, or its stream's */
    FILE *stream;           /* the stream it reads, or NULL for bytes */
    struct token tokens[MAX_TOKENS];
    size_t count, next;     /* its tokens, and the next one to deliver */
    int read;               /* its text is in the scanner's buffer */
    int on_stack;
};

struct run {
    const uint8_t *data;
    size_t size, at;
    struct model_buffer buffers[MAX_BUFFERS];
    int live;                   /* buffers[0, live) exist */
    int stack[MAX_BUFFERS];     /* indexes into buffers, top last */
    int depth;
    /* Every text taken, where it stays while a stream may read it, and
     * every stream opened, closed at the end. */
    char texts[MAX_TEXTS][MAX_TEXT];
    int texts_taken;
    FILE *streams[MAX_TEXTS];
    int streams_open;
};

static unsigned next_byte(struct run *run)
{
    return run->at < run->size ? run->data[run->at++] : 0;
}

static void fail(const char *what, int call)
{
    fprintf(stderr, "buffer model mismatch: %s (call %d)\n", what, call);
    abort();
}

/* The tokens of `text` as the scanner's rules cut it. */
static size_t tokenize(const char *text, size_t size, struct token *tokens)
{
    size_t i = 0, count = 0;
    while (i < size) {
        size_t start = i;
        unsigned char c = (unsigned char)text[i];
        int code;
        if (c == ' ' || c == '\n') {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            while (i < size && text[i] >= 'a' && text[i] <= 'z')
                ++i;
            code = 1;
        } else if (c >= '0' && c <= '9') {
            while (i < size && text[i] >= '0' && text[i] <= '9')
                ++i;
            code = 2;
        } else {
            ++i;
            code = 3;
        }
        tokens[count].code = code;
        tokens[count].start = start;
        tokens[count].length = i - start;
        ++count;
    }
    return count;
}

/* Whether a call that takes a text can be made. */
static int text_left(const struct run *run)
{
    return run->texts_taken < MAX_TEXTS;
}

/* Takes the next text of the input for `b`, with its tokens. */
static size_t take_text(struct run *run, struct model_buffer *b)
{
    char *text = run->texts[run->texts_taken++];
    size_t size = next_byte(run) % MAX_TEXT;
    if (size > run->size - run->at)
        size = run->size - run->at;
    memcpy(text, run->data + run->at, size);
    run->at += size;
    b->text = text;
    b->count = tokenize(b->text, size, b->tokens);
    b->next = 0;
    b->read = 0;
    return size;
}

static FILE *open_stream(struct run *run, struct model_buffer *b, size_t size)
{
    /* fmemopen of no bytes is refused on some systems: one blank reads
     * as no token. */
    FILE *f;
    if (size == 0) {
        b->text[0] = ' ';
        size = 1;
    }
    f = fmemopen(b->text, size, "r");
    if (f == NULL)
        abort();
    run->streams[run->streams_open++] = f;
    return f;
}

/* The current buffer becomes `index` (the stack's top replaced, or pushed
 * when the stack is empty), as yy_switch_to_buffer and yy_scan_bytes do. */
static void model_switch(struct run *run, int index)
{
    if (run->depth == 0)
        run->depth = 1;
    else
        run->buffers[run->stack[run->depth - 1]].on_stack = 0;
    run->stack[run->depth - 1] = index;
    run->buffers[index].on_stack = 1;
}

static void call_scan_bytes(struct run *run)
{
    struct model_buffer *b = &run->buffers[run->live];
    size_t size = take_text(run, b);
    b->stream = NULL;
    b->state = yy_scan_bytes(b->text, (int)size WITH_SCANNER);
    b->read = 1; /* the scanner's copy is its buffer */
    model_switch(run, run->live++);
}

static void call_create_buffer(struct run *run)
{
    struct model_buffer *b = &run->buffers[run->live++];
    size_t size = take_text(run, b);
    b->stream = open_stream(run, b, size);
    b->state = yy_create_buffer(b->stream, 16384 WITH_SCANNER);
    b->on_stack = 0;
}

/* A buffer chosen by the next byte, or -1 when there is none. */
static int choose_buffer(struct run *run)
{
    return run->live == 0 ? -1 : (int)(next_byte(run) % (unsigned)run->live);
}

/* Removes buffers[index] from the model (it has been deleted). */
static void forget_buffer(struct run *run, int index)
{
    int i;
    run->buffers[index] = run->buffers[--run->live];
    for (i = 0; i < run->depth; ++i)
        if (run->stack[i] == run->live)
            run->stack[i] = index;
}

static void call_pop(struct run *run)
{
    int top;
    if (run->depth == 0)
        return;
    top = run->stack[--run->depth];
    yypop_buffer_state(SCANNER_ONLY);
    forget_buffer(run, top);
}

static void call_delete(struct run *run)
{
    int index = choose_buffer(run);
    if (index < 0 || run->buffers[index].on_stack)
        return;
    yy_delete_buffer(run->buffers[index].state WITH_SCANNER);
    forget_buffer(run, index);
}

static void call_flush(struct run *run)
{
    int index = choose_buffer(run);
    struct model_buffer *b;
    if (index < 0)
        return;
    b = &run->buffers[index];
    yy_flush_buffer(b->state WITH_SCANNER);
    if (b->read)
        b->next = b->count;
}

static void call_restart(struct run *run)
{
    struct model_buffer *b;
    size_t size;
    if (run->depth == 0 || !text_left(run))
        return;
    b = &run->buffers[run->stack[run->depth - 1]];
    size = take_text(run, b);
    b->stream = open_stream(run, b, size);
    yyrestart(b->stream WITH_SCANNER);
}

static void call_lex(struct run *run, int call)
{
    struct model_buffer *b;
    int token;
    if (run->depth == 0)
        return;
    b = &run->buffers[run->stack[run->depth - 1]];
    token = yylex(SCANNER_ONLY);
    b->read = 1;
    if (b->next == b->count) {
        if (token != 0)
            fail("a token after the end of the buffer", call);
        return;
    }
    if (token != b->tokens[b->next].code)
        fail("another token", call);
    if ((size_t)TOKEN_LENGTH != b->tokens[b->next].length ||
        memcmp(TOKEN_TEXT, b->text + b->tokens[b->next].start, (size_t)TOKEN_LENGTH) != 0)
        fail("another text", call);
    ++b->next;
}

/* Makes the call the next byte chooses. */
static void call(struct run *run, int number)
{
    unsigned choice = next_byte(run) % 12;
    int index;
    switch (choice) {
    case 0:
        if (run->live < MAX_BUFFERS && text_left(run))
            call_scan_bytes(run);
        break;
    case 1:
        if (run->live < MAX_BUFFERS && text_left(run))
            call_create_buffer(run);
        break;
    case 2:
        index = choose_buffer(run);
        if (index >= 0 && !run->buffers[index].on_stack) {
            yy_switch_to_buffer(run->buffers[index].state WITH_SCANNER);
            model_switch(run, index);
        }
        break;
    case 3:
        index = choose_buffer(run);
        if (index >= 0 && !run->buffers[index].on_stack) {
            yypush_buffer_state(run->buffers[index].state WITH_SCANNER);
            run->stack[run->depth++] = index;
            run->buffers[index].on_stack = 1;
        }
        break;
    case 4:
        call_pop(run);
        break;
    case 5:
        call_delete(run);
        break;
    case 6:
        call_flush(run);
        break;
    case 7:
        call_restart(run);
        break;
    default:
        call_lex(run, number);
        break;
    }
}

/* Deletes every buffer and closes every stream, so that the next input
 * starts with none. */
static void finish(struct run *run)
{
#ifdef BUFFER_REENTRANT
    /* yylex_destroy deletes the buffers on the stack itself. */
    int i;
    for (i = 0; i < run->live; ++i)
        if (!run->buffers[i].on_stack)
            yy_delete_buffer(run->buffers[i].state, scanner);
    yylex_destroy(scanner);
#else
    while (run->depth > 0)
        call_pop(run);
    while (run->live > 0) {
        yy_delete_buffer(run->buffers[0].state);
        forget_buffer(run, 0);
    }
    yyin = NULL;
#endif
    while (run->streams_open > 0)
        fclose(run->streams[--run->streams_open]);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static struct run run;
    int number = 0;
    memset(&run, 0, sizeof run);
    run.data = data;
    run.size = size;
#ifdef BUFFER_REENTRANT
    if (yylex_init(&scanner) != 0)
        return 0;
#endif
    while (run.at < run.size)
        call(&run, ++number);
    finish(&run);
    return 0;
}

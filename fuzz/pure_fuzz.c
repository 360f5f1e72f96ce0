/* Fuzz target: the input bytes through two reentrant scanners into a pure
 * parser (pure.l, pure.y).  The input is cut in two halves, each scanned
 * from memory by a scanner of its own (yy_scan_bytes); the parser's yylex
 * takes its tokens from the two in turn, so that neither scanner's state
 * may leak into the other's. */
#include <stddef.h>
#include <stdint.h>
#include "pure.h"
#include "pure_scan.h"

int pure_next_token(YYSTYPE *value, YYLTYPE *where, struct pure_state *state)
{
    int token;
    if (state->finished[state->turn])
        state->turn ^= 1;
    token = pure_lex(value, where, state->scanners[state->turn]);
    if (token == 0) {
        state->finished[state->turn] = 1;
        if (!state->finished[state->turn ^ 1])
            token = pure_lex(value, where, state->scanners[state->turn ^= 1]);
        if (token == 0)
            state->finished[state->turn] = 1;
    }
    state->turn ^= 1;
    return token;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    struct pure_state state = {{NULL, NULL}, 0, {0, 0}, 0, 0, 0, 0, 0};
    size_t half = size / 2;
    int i;
    for (i = 0; i < 2; ++i)
        if (pure_lex_init_extra(0, &state.scanners[i]) != 0)
            return 0;
    pure__scan_bytes((const char *)data, (int)half, state.scanners[0]);
    pure__scan_bytes((const char *)data + half, (int)(size - half), state.scanners[1]);
    (void)yyparse(&state);
    for (i = 0; i < 2; ++i)
        pure_lex_destroy(state.scanners[i]);
    return 0;
}

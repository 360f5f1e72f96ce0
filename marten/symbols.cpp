// symbols.cpp: symbol pool, symbol tables and token values.
#include "symbols.h"

#include <cstring>

#include "support/escape.h"

namespace marten {

namespace {

// The code of the one-character escape after a backslash, or -1: a control
// letter, or a quote or backslash standing for itself.
int escape_code(char c) {
    if (c == '"' || c == '\'' || c == '\\')
        return c;
    return kit::control_escape(c);
}

// The token value of a literal (stored form, leading blank), or -1 when it
// takes the token counter's next value.  Reports Y5028, Y5029, Y5030.
int literal_value(Diagnostics &diag, const char *stored) {
    const char *body = stored + 1;
    std::size_t length = std::strlen(body);
    if (length == 1)
        return static_cast<unsigned char>(body[0]);
    if (length < 2 || body[0] != '\\')
        return -1;
    if (length == 2) {
        int code = escape_code(body[1]);
        if (code < 0)
            diag.fatal(YCode::kBadEscape);
        return code;
    }
    if (!kit::is_octal_digit(body[1]))
        return -1; // such as '\x41': numbered like a named token
    std::size_t digits = 0;
    int value = kit::read_octal(body + 1, digits);
    if (length != 4 || digits != 3)
        diag.fatal(YCode::kBadOctalEscape);
    if (value == 0)
        diag.fatal(YCode::kNullCharacter);
    if (value > kMaxCharacterCode) // it would take the number of a named token
        diag.fatal_number(YCode::kCharacterCodeTooLarge, kMaxCharacterCode);
    return value;
}

} // namespace

const char *copy_to_pool(Grammar &g, Diagnostics &diag, const char *text) {
    const char *copy = g.pool.get() + g.pool_used;
    for (std::size_t i = 0;; ++i) {
        if (g.pool_used >= kPoolBytes)
            diag.fatal(YCode::kPoolOverflow);
        g.pool[g.pool_used++] = text[i];
        if (text[i] == '\0')
            break;
    }
    return copy;
}

int define_terminal(Grammar &g, Diagnostics &diag, const char *name) {
    if (g.terminal_count + 1 >= kMaxTerminals)
        diag.fatal_number(YCode::kTooManyTerminals, kMaxTerminals);
    int t = g.terminal_count + 1;
    const char *stored = copy_to_pool(g, diag, name);
    int value = stored[0] == ' ' ? literal_value(diag, stored) : -1;
    if (value < 0)
        value = g.token_counter++;
    g.terminal_count = t;
    g.terminal_name[t] = stored;
    g.token_value[t] = value;
    g.terminal_prec[t] = 0;
    return t;
}

int define_nonterminal(Grammar &g, Diagnostics &diag, const char *name) {
    if (g.nonterminal_top + 1 >= kMaxNonterminals)
        diag.fatal_number(YCode::kTooManyNonterminals, kMaxNonterminals);
    const char *stored = copy_to_pool(g, diag, name);
    int index = ++g.nonterminal_top;
    g.nonterminal_name[index] = stored;
    g.nonterminal_type[index] = 0;
    return kNonterminalBase + index;
}

int lookup_or_define(Grammar &g, Diagnostics &diag, const char *name, DefineMode mode) {
    if (name[0] == ' ')
        mode = DefineMode::terminal;
    for (int t = 1; t <= g.terminal_count; ++t)
        if (std::strcmp(g.terminal_name[t], name) == 0)
            return t;
    for (int n = 0; n <= g.nonterminal_top; ++n)
        if (std::strcmp(g.nonterminal_name[n], name) == 0)
            return kNonterminalBase + n;
    switch (mode) {
    case DefineMode::terminal:
        return define_terminal(g, diag, name);
    case DefineMode::nonterminal:
        return define_nonterminal(g, diag, name);
    case DefineMode::lookup_only:
        break;
    }
    diag.fatal_name(YCode::kMisplacedDefinition, name);
}

int type_of_symbol(const Grammar &g, Diagnostics &diag, int symbol) {
    int type = g.symbol_type(symbol);
    if (type == 0)
        diag.fatal_name(YCode::kNeedsType, g.name(symbol));
    return type;
}

int intern_type(Grammar &g, Diagnostics &diag, const char *name) {
    for (int t = 1; t <= g.type_count; ++t)
        if (std::strcmp(g.type_name[t], name) == 0)
            return t;
    if (g.type_count >= kMaxTypes)
        diag.fatal(YCode::kTooManyTypes);
    const char *stored = copy_to_pool(g, diag, name);
    g.type_name[++g.type_count] = stored;
    return g.type_count;
}

} // namespace marten

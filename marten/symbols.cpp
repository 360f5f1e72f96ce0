// symbols.cpp: symbol pool, symbol tables and token values.
#include "symbols.h"

#include <cstring>

#include "support/escape.h"

namespace marten {

namespace {

// The code of the one-character escape after a backslash, or -1: a control
// letter, or a quote or backslash standing for itself.
int escape_code(char c) {
    // The quote or backslash is its own code, and both are positive as char, so neither can be
    // mistaken for the -1 that means no escape.
    if (c == '"' || c == '\'' || c == '\\')
        return c;
    return kit::control_escape(c);
}

// The token value of a literal (stored form, leading blank), or -1 when it
// takes the token counter's next value.  Reports Y5028, Y5029, Y5030.
int literal_value(Diagnostics &diag, const char *stored) {
    const char *body = stored + 1;
    std::size_t length = std::strlen(body);
    // The cast keeps a byte above 127 positive. As a negative char it would look like -1 to
    // define_terminal and use up a counter value instead.
    if (length == 1)
        return static_cast<unsigned char>(body[0]);
    // An empty body or several plain characters, such as 'ab', have no character code and are
    // numbered by the counter.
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
    // Both tests are needed: the digit count covers the octal part, the length covers the whole
    // body. '\101' passes with 65, while '\12' has length 3 and is reported.
    if (length != 4 || digits != 3)
        diag.fatal(YCode::kBadOctalEscape);
    // Zero is already the token value of "$end", so '\000' cannot have it too.
    if (value == 0)
        diag.fatal(YCode::kNullCharacter);
    if (value > kMaxCharacterCode) // it would take the number of a named token
        diag.fatal_number(YCode::kCharacterCodeTooLarge, kMaxCharacterCode);
    return value;
}

} // namespace

namespace {

// Under --large a name that does not fit the rest of the pool starts a new
// pool; the full one is kept, since names point into it.
void make_room_in_pool(Grammar &grammar, std::size_t bytes) {
    if (!grammar.caps.large || grammar.pool_used + bytes <= std::size_t(grammar.pool_size))
        return;
    grammar.full_pools.push_back(std::move(grammar.pool));
    grammar.pool_size = int(std::max(bytes, std::size_t(kPoolBytes)));
    grammar.pool.reset(new char[std::size_t(grammar.pool_size)]);
    grammar.pool_used = 0;
}

// Whether an index entry's symbol is still defined under the entry's name:
// a terminal that the reader took back out of the table is not, nor the
// terminal defined in its place.
bool still_named(const Grammar &grammar, const std::pair<const std::string_view, int> &entry) {
    const int symbol = entry.second;
    return Grammar::is_nonterminal(symbol) || (symbol <= grammar.terminal_count &&
                                               grammar.terminal_name[symbol] == entry.first.data());
}

} // namespace

const char *copy_to_pool(Grammar &grammar, Diagnostics &diag, const char *text) {
    make_room_in_pool(grammar, std::strlen(text) + 1);
    const char *copy = grammar.pool.get() + grammar.pool_used;
    for (std::size_t i = 0;; ++i) {
        if (grammar.pool_used >= grammar.pool_size)
            diag.fatal_capacity(YCode::kPoolOverflow, true);
        grammar.pool[grammar.pool_used++] = text[i];
        if (text[i] == '\0')
            break;
    }
    return copy;
}

int define_terminal(Grammar &grammar, Diagnostics &diag, const char *name) {
    if (grammar.terminal_count + 1 >= grammar.caps.terminals)
        diag.fatal_capacity_number(YCode::kTooManyTerminals, grammar.caps.terminals,
                                   !grammar.caps.large);
    int t = grammar.terminal_count + 1;
    grow_to_hold(grammar.terminal_name, t);
    grow_to_hold(grammar.token_value, t);
    grow_to_hold(grammar.terminal_prec, t);
    const char *stored = copy_to_pool(grammar, diag, name);
    int value = stored[0] == ' ' ? literal_value(diag, stored) : -1;
    if (value < 0)
        value = grammar.token_counter++;
    grammar.terminal_count = t;
    grammar.terminal_name[t] = stored;
    auto [known, fresh] = grammar.symbol_index.emplace(stored, t);
    if (!fresh && (Grammar::is_nonterminal(known->second) || !still_named(grammar, *known)))
        known->second = t;
    grammar.token_value[t] = value;
    grammar.terminal_prec[t] = 0;
    return t;
}

int define_nonterminal(Grammar &grammar, Diagnostics &diag, const char *name) {
    if (grammar.nonterminal_top + 1 >= grammar.caps.nonterminals)
        diag.fatal_capacity_number(YCode::kTooManyNonterminals, grammar.caps.nonterminals,
                                   !grammar.caps.large);
    const char *stored = copy_to_pool(grammar, diag, name);
    int index = ++grammar.nonterminal_top;
    grow_to_hold(grammar.nonterminal_name, index);
    grow_to_hold(grammar.nonterminal_type, index);
    grammar.nonterminal_name[index] = stored;
    grammar.symbol_index.emplace(stored, kNonterminalBase + index);
    grammar.nonterminal_type[index] = 0;
    return kNonterminalBase + index;
}

int find_symbol(const Grammar &grammar, const char *name) {
    auto known = grammar.symbol_index.find(name);
    return known != grammar.symbol_index.end() && still_named(grammar, *known) ? known->second : 0;
}

int lookup_or_define(Grammar &grammar, Diagnostics &diag, const char *name, DefineMode mode) {
    if (name[0] == ' ')
        mode = DefineMode::terminal;
    auto known = grammar.symbol_index.find(name);
    if (known != grammar.symbol_index.end()) {
        if (still_named(grammar, *known))
            return known->second;
        grammar.symbol_index.erase(known);
    }
    switch (mode) {
    case DefineMode::terminal:
        return define_terminal(grammar, diag, name);
    case DefineMode::nonterminal:
        return define_nonterminal(grammar, diag, name);
    case DefineMode::lookup_only: // after %prec
        break;
    }
    diag.fatal_name_told(YCode::kMisplacedDefinition, name,
                         std::string("\"") + name + "\" after \"%prec\" is no declared token");
}

int type_of_symbol(const Grammar &grammar, Diagnostics &diag, int symbol) {
    int type = grammar.symbol_type(symbol);
    if (type == 0)
        diag.fatal_name(YCode::kNeedsType, grammar.name(symbol));
    return type;
}

int find_type(const Grammar &grammar, const char *name) {
    for (int t = 1; t <= grammar.type_count; ++t)
        if (std::strcmp(grammar.type_name[t], name) == 0)
            return t;
    return 0;
}

int intern_type(Grammar &grammar, Diagnostics &diag, const char *name) {
    if (int t = find_type(grammar, name))
        return t;
    if (grammar.type_count >= grammar.caps.types)
        diag.fatal_capacity(YCode::kTooManyTypes, !grammar.caps.large);
    grow_to_hold(grammar.type_name, grammar.type_count + 1);
    const char *stored = copy_to_pool(grammar, diag, name);
    grammar.type_name[++grammar.type_count] = stored;
    return grammar.type_count;
}

} // namespace marten

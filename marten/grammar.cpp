// grammar.cpp: allocation of the grammar tables and their text dump.
#include "grammar.h"

#include <cstdarg>
#include <cstdio>

namespace marten {

// Allocates the grammar's tables at fixed capacities with cleared entries, resolves symbol numbers
// to names and types, and prints the whole grammar as text. Symbol queries split on the
// nonterminal base and then index the matching table. The dump goes through those queries and the
// rule store, so it needs rule_start and the rule terminators in place.
Grammar::Grammar(const Capacities &capacities)
    : caps(capacities), pool(new char[kPoolBytes]), terminal_name(kMaxTerminals, nullptr),
      token_value(kMaxTerminals, 0), terminal_prec(kMaxTerminals, 0),
      nonterminal_name(kMaxNonterminals, nullptr), nonterminal_type(kMaxNonterminals, 0),
      type_name(kMaxTypes + 1, nullptr), store(kStoreWords, 0), rule_start(kMaxRules + 1, 0),
      rule_info(kMaxRules + 1), rule_line(kMaxRules + 1, 0) {}

const char *Grammar::name(int symbol) const {
    if (is_nonterminal(symbol))
        return nonterminal_name[symbol - kNonterminalBase];
    return terminal_name[symbol];
}

int Grammar::symbol_type(int symbol) const {
    if (is_nonterminal(symbol))
        return nonterminal_type[symbol - kNonterminalBase];
    // The type fills the top bits of the 16-bit word, so the shift alone drops level and
    // associativity and no mask is needed.
    return terminal_prec[symbol] >> kTypeShift;
}

namespace {

// Turns a stored literal such as " a" into 'a': the blank becomes the opening quote and a closing
// one is appended. An empty name passes unchanged, since text[0] is then the terminating null.
std::string shown(const char *stored) {
    std::string text = stored;
    if (text[0] == ' ') {
        text[0] = '\'';
        text += '\'';
    }
    return text;
}

std::string line(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char *format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

std::string dump(const Grammar &grammar) {
    std::string out;
    for (int t = 1; t <= grammar.terminal_count; ++t)
        out += line("terminal %d %s value %d prec 0x%04x\n", t,
                    shown(grammar.terminal_name[t]).c_str(), grammar.token_value[t],
                    grammar.terminal_prec[t]);
    // Starts at 0, unlike the terminals, because "$accept" has index 0; a top of -1 prints
    // nothing.
    for (int n = 0; n <= grammar.nonterminal_top; ++n)
        out += line("nonterminal %d %s type %d\n", kNonterminalBase + n,
                    grammar.nonterminal_name[n], grammar.nonterminal_type[n]);
    for (int t = 1; t <= grammar.type_count; ++t)
        out += line("type %d %s\n", t, grammar.type_name[t]);
    out += line("start %d\n", grammar.start_symbol);
    for (int r = 0; r < grammar.rule_count; ++r) {
        out += line("rule %d %s :", r, shown(grammar.name(grammar.lhs(r))).c_str());
        // The terminator -r, or 0 for rule 0, ends the loop, so an empty right side prints no
        // symbols.
        for (int i = grammar.rule_start[r] + 1; grammar.store[i] > 0; ++i) {
            out += ' ';
            out += shown(grammar.name(grammar.store[i]));
        }
        const RuleInfo &info = grammar.rule_info[r];
        out += line(" prec 0x%04x%s\n", info.prec, info.has_action ? " action" : "");
    }
    return out;
}

} // namespace marten

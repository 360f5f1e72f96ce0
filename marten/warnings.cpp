// warnings.cpp: the warnings of the compilers' message form after the
// tables are built.
//
// Reachability is a plain graph search: a nonterminal is reached when it
// is "$accept" or stands on the right side of a rule whose left side is
// reached; the rules are swept until a sweep reaches nothing new (at most
// one sweep per nonterminal, each linear in the rule store).
#include "warnings.h"

#include "diagnostics.h"

#include <string>

namespace marten {

std::vector<int> unreachable_nonterminals(const Grammar &grammar) {
    std::vector<bool> reached(grammar.nonterminal_top + 1, false);
    if (grammar.nonterminal_top >= 0)
        reached[0] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (int r = 0; r < grammar.rule_count; ++r) {
            if (!reached[grammar.lhs(r) - kNonterminalBase])
                continue;
            for (int at = grammar.rule_start[r] + 1; grammar.store[at] > 0; ++at) {
                int symbol = grammar.store[at];
                if (Grammar::is_nonterminal(symbol) && !reached[symbol - kNonterminalBase])
                    reached[symbol - kNonterminalBase] = grew = true;
            }
        }
    }
    std::vector<int> unreached;
    for (int n = 0; n <= grammar.nonterminal_top; ++n)
        if (!reached[n])
            unreached.push_back(n);
    return unreached;
}

namespace {

// "e : e '+' e", or "e : %empty" for an empty right side.
std::string rule_text(const Grammar &grammar, int rule) {
    std::string text = display_name(grammar, grammar.lhs(rule));
    text += " :";
    int at = grammar.rule_start[rule] + 1;
    if (grammar.store[at] <= 0)
        text += " %empty";
    for (; grammar.store[at] > 0; ++at)
        text += std::string(" ") + display_name(grammar, grammar.store[at]);
    return text;
}

std::string count_text(int count, const char *what) {
    return std::to_string(count) + " " + what + (count == 1 ? " conflict" : " conflicts");
}

// The conflicts no %expect or %expect-rr accounts for (a count that differs
// from its declaration has already ended the run).
void report_conflicts(const Grammar &grammar, const ParseTables &tables, Diagnostics &diag,
                      const GrammarWarnings &told) {
    std::string text;
    if (told.conflicts_sr && grammar.expected_sr_conflicts < 0 && tables.sr_conflicts > 0)
        text = count_text(tables.sr_conflicts, "shift/reduce");
    if (told.conflicts_rr && grammar.expected_rr_conflicts < 0 && tables.rr_conflicts > 0)
        text += (text.empty() ? "" : " and ") + count_text(tables.rr_conflicts, "reduce/reduce");
    if (!text.empty())
        diag.warn_file(text + " (marten --explain shows each with an input that reaches it)");
}

} // namespace

void report_grammar_warnings(Lalr &lalr, const ParseTables &tables, const GrammarWarnings &told) {
    const Grammar &grammar = lalr.grammar;
    Diagnostics &diag = lalr.diag;
    report_conflicts(grammar, tables, diag, told);
    if (!told.other)
        return;
    for (int r = 1; r < grammar.rule_count; ++r)
        if (!grammar.rule_info[r].reduced)
            diag.warn_line(grammar.rule_line[r], "rule never reduced: " + rule_text(grammar, r));
    for (int n : unreachable_nonterminals(grammar))
        diag.warn_file(std::string("nonterminal \"") + grammar.nonterminal_name[n] +
                       "\" is not reached from the start symbol");
}

} // namespace marten

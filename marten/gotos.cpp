// gotos.cpp: goto columns and their defaults, never-reduced rules, yyr1,
// yyr2 and yychk.
//
// The goto rows come from the columns that the action pass collected, each
// in state order, so their cost follows the number of gotos.  The default of
// a column is the target with the most states, ties to the one met first in
// state order.
//
// goto_column derives one column from the kernels instead: the nonterminals
// that can begin with n through first right-hand symbols are found by a walk
// over the reversed left-corner relation (an edge from X to A for every rule
// A : X ...), and every state whose kernel has one of them after a dot has
// a goto on n.  It costs a pass over every kernel per column, and serves to
// check the collected columns.
#include "gotos.h"

#include <algorithm>

#include "listing.h"

namespace marten {

namespace {

// edges[X]: the left sides of the rules whose first right-hand symbol is X.
std::vector<std::vector<int>> left_corner_edges(const Grammar &grammar) {
    std::vector<std::vector<int>> edges(grammar.nonterminal_top + 1);
    for (int r = 0; r < grammar.rule_count; ++r) {
        int first = grammar.store[grammar.rule_start[r] + 1];
        if (Grammar::is_nonterminal(first))
            edges[first - kNonterminalBase].push_back(grammar.lhs(r) - kNonterminalBase);
    }
    return edges;
}

void mark_left_corners(const std::vector<std::vector<int>> &edges, int n,
                       std::vector<std::uint8_t> &marks) {
    std::fill(marks.begin(), marks.end(), 0);
    std::vector<int> stack{n};
    marks[n] = 1;
    while (!stack.empty()) {
        int m = stack.back();
        stack.pop_back();
        for (int left : edges[m])
            if (!marks[left]) {
                marks[left] = 1;
                stack.push_back(left);
            }
    }
}

void column_from_marks(const Lalr &lalr, int n, const std::vector<std::uint8_t> &marks,
                       std::vector<int> &column) {
    const Grammar &grammar = lalr.grammar;
    const Automaton &automaton = lalr.automaton;
    column.assign(automaton.state_count, 0);
    for (int s = 0; s < automaton.state_count; ++s) {
        for (int k = automaton.state_start[s]; k < automaton.state_start[s + 1]; ++k) {
            int symbol = item_symbol(grammar, automaton.record_item[k]);
            if (Grammar::is_nonterminal(symbol) && marks[symbol - kNonterminalBase]) {
                column[s] = automaton.goto_target(s, n);
                break;
            }
        }
    }
}

// The most frequent target of a column given as (state, target) pairs in
// state order (-1 and count 0 for an empty column).
int column_default(const std::vector<int> &pairs, std::vector<int> &counts, int &best_count) {
    for (std::size_t i = 1; i < pairs.size(); i += 2)
        ++counts[pairs[i]];
    int best = -1;
    best_count = 0;
    for (std::size_t i = 1; i < pairs.size(); i += 2) {
        const int target = pairs[i];
        if (target == best)
            continue;
        if (counts[target] > best_count) {
            best = target;
            best_count = counts[target];
        }
    }
    for (std::size_t i = 1; i < pairs.size(); i += 2)
        counts[pairs[i]] = 0;
    return best;
}

} // namespace

void goto_column(const Lalr &lalr, int n, std::vector<int> &column) {
    std::vector<std::uint8_t> marks(lalr.grammar.nonterminal_top + 1, 0);
    mark_left_corners(left_corner_edges(lalr.grammar), n, marks);
    column_from_marks(lalr, n, marks, column);
}

void write_gotos(Lalr &lalr, ParseTables &tables) {
    const Grammar &grammar = lalr.grammar;
    tables.rows.gotos.clear();
    std::vector<int> counts(lalr.automaton.state_count, 0);
    for (int n = 1; n <= grammar.nonterminal_top; ++n) {
        const std::vector<int> &column = tables.goto_columns[n];
        int best_count = 0;
        const int best = column_default(column, counts, best_count);
        tables.goto_defaults += best_count - 1;
        std::vector<int> &pairs = tables.rows.gotos.emplace_back();
        for (std::size_t i = 0; i < column.size(); i += 2) {
            if (column[i + 1] == best)
                continue;
            pairs.push_back(column[i]);
            pairs.push_back(column[i + 1]);
            ++tables.goto_entries;
        }
        ++tables.goto_entries;
        pairs.push_back(best);
    }
}

void report_never_reduced_rules(Lalr &lalr, ParseTables &tables, const TableSinks &sinks,
                                std::FILE *out) {
    const Grammar &grammar = lalr.grammar;
    for (int r = 1; r < grammar.rule_count; ++r) {
        if (grammar.rule_info[r].reduced)
            continue;
        ++tables.never_reduced;
        if (sinks.listing)
            write_never_reduced(sinks.listing, item_text(grammar, grammar.rule_start[r], lalr.diag),
                                rule_place(grammar, r, sinks.rule_file));
    }
    if (out && tables.never_reduced != 0)
        std::fprintf(out, "number of never reduced rules = %d\n", tables.never_reduced);
}

void fill_left_sides(const Grammar &grammar, ParseTables &tables) {
    tables.yyr1.assign(grammar.rule_count, 0);
    for (int r = 1; r < grammar.rule_count; ++r)
        tables.yyr1[r] = grammar.lhs(r) - kNonterminalBase;
}

void fill_rule_lengths(const Grammar &grammar, ParseTables &tables) {
    tables.yyr2.assign(grammar.rule_count, 0);
    for (int r = 1; r < grammar.rule_count; ++r)
        tables.yyr2[r] = grammar.rule_start[r + 1] - grammar.rule_start[r] - 2;
}

void fill_accessing_tokens(const Grammar &grammar, const Automaton &automaton,
                           ParseTables &tables) {
    // The mark of state 0 is also what a cleared yyact word (state 0) shows
    // to a goto check, so it stays below -n for every nonterminal n.
    tables.yychk.assign(automaton.state_count,
                        std::min(kNoAccessingSymbol, -(grammar.nonterminal_top + 1)));
    for (int k = 1; k <= grammar.terminal_count; ++k)
        for (int s = automaton.terminal_head[k]; s != 0; s = automaton.chain_link[s])
            tables.yychk[s] = grammar.token_value[k];
    for (int n = 0; n <= grammar.nonterminal_top; ++n)
        for (int s = automaton.nonterminal_head[n]; s != 0; s = automaton.chain_link[s])
            tables.yychk[s] = -n;
}

} // namespace marten

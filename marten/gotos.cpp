// gotos.cpp: goto columns and their defaults, never-reduced rules, yyr1,
// yyr2 and yychk.
//
// The nonterminals that can begin with n through first right-hand symbols
// are found by a walk over the reversed left-corner relation (an edge from X
// to A for every rule A : X ...), which marks the same nonterminals as
// repeating passes over the rules.  The default of a column is the target
// with the most states, ties to the one met first in state order; counting
// each target once gives the same choice as counting from every occurrence.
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
                column[s] = automaton.action_area[automaton.goto_offset[s] + n];
                break;
            }
        }
    }
}

// The most frequent target of a column (-1 and count 0 for an empty column).
int column_default(const std::vector<int> &column, std::vector<int> &counts, int &best_count) {
    for (int target : column)
        if (target != 0)
            ++counts[target];
    int best = -1;
    best_count = 0;
    for (int target : column) {
        if (target == 0 || target == best)
            continue;
        if (counts[target] > best_count) {
            best = target;
            best_count = counts[target];
        }
    }
    for (int target : column)
        counts[target] = 0;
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
    const auto edges = left_corner_edges(grammar);
    std::vector<std::uint8_t> marks(grammar.nonterminal_top + 1, 0);
    std::vector<int> column, counts(lalr.automaton.state_count, 0);
    for (int n = 1; n <= grammar.nonterminal_top; ++n) {
        mark_left_corners(edges, n, marks);
        column_from_marks(lalr, n, marks, column);
        int best_count = 0;
        const int best = column_default(column, counts, best_count);
        tables.goto_defaults += best_count - 1;
        std::vector<int> &pairs = tables.rows.gotos.emplace_back();
        for (int s = 0; s < static_cast<int>(column.size()); ++s) {
            if (column[s] == 0 || column[s] == best)
                continue;
            pairs.push_back(s);
            pairs.push_back(column[s]);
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
            write_never_reduced(sinks.listing,
                                item_text(grammar, grammar.rule_start[r], lalr.diag));
    }
    if (tables.never_reduced != 0)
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

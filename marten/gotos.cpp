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

#include "listing.h"

namespace marten {

namespace {

// edges[X]: the left sides of the rules whose first right-hand symbol is X.
std::vector<std::vector<int>> left_corner_edges(const Grammar &g) {
    std::vector<std::vector<int>> edges(g.nonterminal_top + 1);
    for (int r = 0; r < g.rule_count; ++r) {
        int first = g.store[g.rule_start[r] + 1];
        if (Grammar::is_nonterminal(first))
            edges[first - kNonterminalBase].push_back(g.lhs(r) - kNonterminalBase);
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

void column_from_marks(const Lalr &x, int n, const std::vector<std::uint8_t> &marks,
                       std::vector<int> &column) {
    const Grammar &g = x.grammar;
    const Automaton &a = x.automaton;
    column.assign(a.state_count, 0);
    for (int s = 0; s < a.state_count; ++s) {
        for (int k = a.state_start[s]; k < a.state_start[s + 1]; ++k) {
            int symbol = item_symbol(g, a.record_item[k]);
            if (Grammar::is_nonterminal(symbol) && marks[symbol - kNonterminalBase]) {
                column[s] = a.action_area[a.goto_offset[s] + n];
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

void goto_column(const Lalr &x, int n, std::vector<int> &column) {
    std::vector<std::uint8_t> marks(x.grammar.nonterminal_top + 1, 0);
    mark_left_corners(left_corner_edges(x.grammar), n, marks);
    column_from_marks(x, n, marks, column);
}

void write_gotos(Lalr &x, ParseTables &t) {
    const Grammar &g = x.grammar;
    t.rows.gotos.clear();
    const auto edges = left_corner_edges(g);
    std::vector<std::uint8_t> marks(g.nonterminal_top + 1, 0);
    std::vector<int> column, counts(x.automaton.state_count, 0);
    for (int n = 1; n <= g.nonterminal_top; ++n) {
        mark_left_corners(edges, n, marks);
        column_from_marks(x, n, marks, column);
        int best_count = 0;
        const int best = column_default(column, counts, best_count);
        t.goto_defaults += best_count - 1;
        std::vector<int> &pairs = t.rows.gotos.emplace_back();
        for (int s = 0; s < static_cast<int>(column.size()); ++s) {
            if (column[s] == 0 || column[s] == best)
                continue;
            pairs.push_back(s);
            pairs.push_back(column[s]);
            ++t.goto_entries;
        }
        ++t.goto_entries;
        pairs.push_back(best);
    }
}

void report_never_reduced_rules(Lalr &x, ParseTables &t, const TableSinks &sinks, std::FILE *out) {
    const Grammar &g = x.grammar;
    for (int r = 1; r < g.rule_count; ++r) {
        if (g.rule_info[r].reduced)
            continue;
        ++t.never_reduced;
        if (sinks.listing)
            write_never_reduced(sinks.listing, item_text(g, g.rule_start[r], x.diag));
    }
    if (t.never_reduced != 0)
        std::fprintf(out, "number of never reduced rules = %d\n", t.never_reduced);
}

void fill_left_sides(const Grammar &g, ParseTables &t) {
    t.yyr1.assign(g.rule_count, 0);
    for (int r = 1; r < g.rule_count; ++r)
        t.yyr1[r] = g.lhs(r) - kNonterminalBase;
}

void fill_rule_lengths(const Grammar &g, ParseTables &t) {
    t.yyr2.assign(g.rule_count, 0);
    for (int r = 1; r < g.rule_count; ++r)
        t.yyr2[r] = g.rule_start[r + 1] - g.rule_start[r] - 2;
}

void fill_accessing_tokens(const Grammar &g, const Automaton &a, ParseTables &t) {
    t.yychk.assign(a.state_count, kNoAccessingSymbol);
    for (int k = 1; k <= g.terminal_count; ++k)
        for (int s = a.terminal_head[k]; s != 0; s = a.chain_link[s])
            t.yychk[s] = g.token_value[k];
    for (int n = 0; n <= g.nonterminal_top; ++n)
        for (int s = a.nonterminal_head[n]; s != 0; s = a.chain_link[s])
            t.yychk[s] = -n;
}

} // namespace marten

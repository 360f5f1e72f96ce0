// gotos.h: goto columns with their defaults, never-reduced rules, and the
// per-rule and per-state arrays yyr1, yyr2, yychk of the parser file.
//
// The gotos of a nonterminal n form its column, which the action pass
// collects state by state.  The most frequent target of a column becomes
// its default (ties: the target that occurs first); the other entries go to
// the column's goto row for the packer.
#pragma once

#include "actions.h"

#include <cstdio>
#include <vector>

namespace marten {

// One goto row per nonterminal into tables.rows.gotos, with the summary's
// goto counts.
void write_gotos(Lalr &lalr, ParseTables &tables);
// Column of nonterminal index n derived from the kernels: target per state,
// 0 for none.  Every state whose kernel has, after a dot, n or a nonterminal
// that can begin with n through first right-hand symbols alone has a
// transition on n, read from its packed goto row.
void goto_column(const Lalr &lalr, int n, std::vector<int> &column);
// The rules that no state reduces by: a listing line each and their count
// on `out` (none when it is null).
void report_never_reduced_rules(Lalr &lalr, ParseTables &tables, const TableSinks &sinks,
                                std::FILE *out = stdout);
// yyr1: the left side of each rule, as a nonterminal index.
void fill_left_sides(const Grammar &grammar, ParseTables &tables);
// yyr2 and yychk, as the parser file holds them.
void fill_rule_lengths(const Grammar &grammar, ParseTables &tables);
void fill_accessing_tokens(const Grammar &grammar, const Automaton &automaton, ParseTables &tables);

} // namespace marten

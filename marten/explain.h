// explain.h: --explain, a sample input for every conflict that precedence
// does not settle.
//
// For each conflict the report names the state and the lookahead, lists the
// two actions with their items in the listing's notation, and shows a
// shortest sample input that reaches the conflict (the symbols read from
// the start, a "." at the conflict point, then the lookahead) together with
// the two ways the parser could go on, as bracketed derivations:
//
//   state 7: shift/reduce conflict on ELSE
//     shift, and go to state 8 (taken):
//                stmt :  IF X THEN stmt^ELSE stmt
//     reduce by rule 1:
//                stmt :  IF X THEN stmt^    (rule 1)
//     example: IF X THEN IF X THEN stmt . ELSE ...
//     shift derivation: [stmt IF X THEN [stmt IF X THEN stmt . ELSE stmt]]
//     reduce derivation: [stmt IF X THEN [stmt IF X THEN stmt .] ELSE stmt]
//
// A bracket is a nonterminal with what it derives; "[x]" derives nothing.
// A reduce/reduce conflict labels its derivations "rule N"; where no single
// input shows both actions, each gets an example of its own.
#pragma once

#include "actions.h"
#include "state_graph.h"

#include <cstdio>

namespace marten {

void explain_conflicts(Lalr &lalr, const ParseTables &tables, const StateGraph &graph,
                       std::FILE *out);

} // namespace marten

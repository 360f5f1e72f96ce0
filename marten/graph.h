// graph.h: --graph, the automaton as a Graphviz DOT file.
//
// One node per state, labelled with its number and its kernel items in the
// listing's notation; one edge per shift and goto, labelled with the
// symbol (a literal in single quotes).  States with a conflict that
// precedence does not settle are filled and drawn with a double border.
//
//   digraph automaton {
//     node [shape=box, fontname="monospace"];
//     s0 [label="state 0\l$accept : ^stmt $end\l"];
//     s7 [label="...", style=filled, fillcolor="#ffc0c0", peripheries=2];
//     s0 -> s1 [label="stmt"];
//   }
#pragma once

#include "actions.h"
#include "state_graph.h"

#include <cstdio>

namespace marten {

void write_graph(Lalr &lalr, const ParseTables &tables, const StateGraph &graph, std::FILE *out);

} // namespace marten
